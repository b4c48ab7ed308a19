/*
 * Builds the status line's texts from plain records, with no access to widgets or mail data.
 */
#include "kestrel/mail/core/MailStatus.h"

#include "data/Strings.h"

namespace kestrel {

std::string EmailStatusText(const EmailStatus& email) {
    if (!email.HasAccount) {
        return "EMAIL # none";
    }
    std::string count =
        email.Listed != 0 && email.Listed != email.Messages
            ? "[" + std::to_string(email.Listed) + "/" + std::to_string(email.Messages) + "]"
            : "[" + std::to_string(email.Messages) + "]";
    return data::JoinWords(
        {"EMAIL", "#", email.Account, email.Mailbox, count, email.Imap, email.Smtp});
}

std::optional<std::string> ContactStatusText(const ContactStatus& contacts) {
    switch (contacts.SubTab) {
        case 0:
            return data::JoinWords({"CONTACTS", "#", contacts.CompanyID.value_or("none")});
        case 1:
            return "CONTACTS # EMAIL [" + std::to_string(contacts.Correspondents) + "]";
        // Also takes the default of -1, when there is no sub-tab widget.
        default:
            return std::nullopt;
    }
}

}  // namespace kestrel
