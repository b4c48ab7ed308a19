#pragma once
// The mail's texts of the main window's status line, which its Email and Contacts tabs hand the
// window: the records the pages gather on the GUI thread and the texts made of them.

#include <optional>
#include <string>

namespace kestrel {

// The Email tab's folder: the one worked on, else the current one.
struct EmailStatus {
    bool HasAccount = false;  // a folder with a mail account
    std::string Account{};
    std::string Mailbox{};
    int Listed = 0;      // rebuild list length during a rebuild, else mails in memory
    int Messages = 0;    // the folder's message count
    std::string Imap{};  // connection states, empty when idle
    std::string Smtp{};
};

// The Contacts tab.
struct ContactStatus {
    int SubTab = -1;  // -1 without the sub-tab widget
    std::optional<std::string> CompanyID{};
    int Correspondents = 0;  // shown on the EMAIL sub-tab
};

std::string EmailStatusText(const EmailStatus& email);
// None on a sub-tab that sets nothing.
std::optional<std::string> ContactStatusText(const ContactStatus& contacts);

}  // namespace kestrel
