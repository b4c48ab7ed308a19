#pragma once
// The mail's pages of the main window: the Email tab, and the Contacts tab with the current
// books' contacts beside the mail's correspondents.

#include <functional>
#include <optional>
#include <string>

#include "kestrel/common/TabRow.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/mail/MailContactScreen.h"
#include "kestrel/mail/MailScreen.h"

namespace kestrel {

// What the mail's pages reach of the program.
struct MailTabLinks {
    // The program's services the screens take (settings, asker, speech, hand-over).
    const AreaContext& area;
    // The accounts; none: the pages stay empty.
    mail::MailModel* model = nullptr;
    mail::BooksContactTest isBooksContact;
    // The Email page's screen; its mail view's place is the page's own, and a contact the mail
    // dialog stores shows on the Contacts page.
    MailScreenLinks email;
    MailContactScreenLinks contacts;
    // Whether the Email page shows the chosen mail below the lists.
    bool quickView = false;
    // The current folder, whose mail or correspondent a page chooses as it shows.
    std::function<std::string()> folder;
    // The current books' company; none without books (the Contacts tab's status line).
    std::function<std::optional<std::string>()> companyID;
    // Runs work on the GUI thread after what is queued there (the page just built has its size).
    std::function<void(std::function<void()>)> later;
    // Builds the Contacts tab's Booking page (the books' contacts).
    std::function<void(gui::TabPage&)> bookingContacts;
    // Told what each page built: the Contacts tab's sub-tabs and the two screens.
    std::function<void(gui::TabWidget&)> contactTabsBuilt;
    std::function<void(MailScreen&)> emailBuilt;
    std::function<void(MailContactScreen&)> contactsBuilt;
};

struct MailTabs {
    TabRow email, contacts;
};

MailTabs MailTabRows(MailTabLinks links);

}  // namespace kestrel
