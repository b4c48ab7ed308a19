/*
 * Rebuilds the per-contact mail counts from the stored mails and finds the mail that belongs to a
 * directory. The recount runs only when the model's request flag is set, and clears it. The
 * directory selection narrows by folder name first, then by account root, and scans an account's
 * mails only if both fit.
 */
#include "kestrel/mail/core/MailCorrespondents.h"

#include <string>

#include "data/Path.h"
#include "data/ScopeExit.h"
#include "kestrel/mail/core/MailFolders.h"

namespace kestrel::mail {
namespace {

void CountRecipients(const MailContacts& contacts, const data::Time& date) {
    for (const ContactRef& contact : contacts) {
        if (!contact) continue;
        ++contact->Sent;
        if (contact->LastSent < date) contact->LastSent = date;
        // A zero Since means no date yet, so the first mail sets it whatever its date.
        if (contact->Since.IsZero() || date < contact->Since) contact->Since = date;
    }
}

}  // namespace

void MailContactCountEmails(MailModel& model, const std::function<void()>& refreshTable) {
    // The flag is cleared before the scan, so a request raised during the recount is kept for the
    // next call.
    if (!model.contactCountRequested.exchange(false)) return;
    model.contacts.ForEach([](MailContact& contact) {
        // Without this reset each recount would add the same mails again. The dates are not reset
        // and can only widen.
        contact.Sent = contact.Historic.Sent;
        contact.Recv = contact.Historic.Recv;
    });
    model.ScanMails([](const MailRef& mail) {
        const MailWho& who = mail->Who;
        if (const ContactRef& from = who.From) {
            ++from->Recv;
            if (from->LastRecv < mail->Date) from->LastRecv = mail->Date;
            if (from->Since.IsZero() || mail->Date < from->Since) from->Since = mail->Date;
        }
        for (const MailContacts* recipients : {&who.To, &who.CC, &who.BCC})
            CountRecipients(*recipients, mail->Date);
        return true;
    });
    if (refreshTable) refreshTable();
}

bool IsStorage(const MailProvider& account, std::string_view dir) {
    if (data::IsBlank(dir) || data::IsBlank(account.MailsDirName)) return false;
    const std::vector<std::string> mails = data::PathLevels(account.MailsDirName);
    const std::vector<std::string> levels = data::PathLevels(dir);
    // Also keeps levels[i] in range below. Comparing whole levels means C:/Mails2 does not count
    // as inside C:/Mails.
    if (levels.size() < mails.size()) return false;
    for (std::size_t i = 0; i < mails.size(); ++i) {
        if (!data::PathEqualID(mails[i], levels[i])) return false;
    }
    return true;
}

MailRef MailOfDir(MailModel& model, std::string_view dir) {
    MailRef found;
    for (MailProvider* account : model.Providers()) {
        if (!IsStorage(*account, dir)) continue;
        (void)account->ScanMails([&](const MailRef& mail) {
            if (MailDirName(*mail) != dir) return true;
            found = mail;
            // Ends this account's scan only; the outer loop goes on, so a later account can
            // replace the result.
            return false;
        });
    }
    return found;
}

MailDirSelection::MailDirSelection(MailModel& model, std::function<void(const MailRef&)> select)
    : model_(model), select_(std::move(select)) {}

void MailDirSelection::SelectMailByDir(std::string_view dir) {
    if (busy_) return;
    busy_ = true;
    // Clears the flag on every way out, including the early returns below.
    const data::ScopeExit done([this] { busy_ = false; });
    if (!IsMailFolderName(data::PathName(dir))) return;
    if (selected_ && MailDirName(*selected_) == dir) return;
    if (MailRef mail = MailOfDir(model_, dir)) {
        // Stored before the callback runs, so Selected() already gives the new mail there. When no
        // mail is found, the former selection stays.
        selected_ = mail;
        if (select_) select_(mail);
    }
}

}  // namespace kestrel::mail
