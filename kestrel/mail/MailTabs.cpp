#include "kestrel/mail/MailTabs.h"

#include <memory>
#include <utility>

#include "gui/containers/splitter.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/mail/core/MailStatus.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

// The pages' screens once built, which their pages own.
struct MailTabScreens {
    std::weak_ptr<MailScreen> email;
    std::weak_ptr<MailContactScreen> contacts;
    gui::WeakRef<gui::TabWidget> contactTabs;
};

// The Contacts tab's status line: its sub-tab, the books' company, the correspondents listed.
std::optional<std::string> ContactsStatus(const MailTabLinks& links,
                                          const MailTabScreens& screens) {
    ContactStatus status;
    if (gui::TabWidget* tabs = screens.contactTabs.Get()) {
        status.SubTab = tabs->CurrentIndex();
        if (links.companyID) status.CompanyID = links.companyID();
    }
    if (auto contacts = screens.contacts.lock()) status.Correspondents = contacts->RowCount();
    return ContactStatusText(status);
}

void BuildEmailPage(const MailTabLinks& links, MailTabScreens& screens, gui::TabPage& email) {
    gui::Splitter* mail = NewSplitter(email, "Vsplitter", gui::Orientation::Vertical);
    SetStretch(*mail, 1);
    gui::Splitter* boxes = NewSplitter(*mail, "Hsplitter", gui::Orientation::Horizontal);
    SetMinMax(*boxes, {200, 200});
    gui::Composite* preview = NewComposite(*mail, "View", gui::Orientation::Vertical, Box::Tight);
    SetMinMax(*preview, {200, 200});
    MailScreenLinks screenLinks = links.email;
    screenLinks.viewPlace = preview;
    MailScreen& screen = MailScreen::BuildInto(*boxes, links.area, links.model,
                                               links.isBooksContact, std::move(screenLinks));
    screens.email = screen.weak_from_this();
    if (links.emailBuilt) links.emailBuilt(screen);
    preview->SetVisible(links.quickView);
    if (links.quickView) {
        FixSplitterItems(*mail, 1, 0);
    }
}

void BuildContactsPage(const MailTabLinks& links, MailTabScreens& screens, gui::TabPage& contacts) {
    gui::TabWidget* contactTabs = NewTabs(contacts, "Contacts");
    SetStretch(*contactTabs, 4);
    gui::TabPage* booking = AddTabPage(*contactTabs, "Booking", MoneyIcon(links.area.settings),
                                       Box::Default, palette::vlyellow);
    if (links.bookingContacts) links.bookingContacts(*booking);
    gui::TabPage* email =
        AddTabPage(*contactTabs, "Email", "e-mail", Box::Tight, palette::vlyellow);
    MailContactScreen& mailContacts =
        MailContactScreen::BuildInto(*email, links.area, links.contacts);
    screens.contacts = mailContacts.weak_from_this();
    screens.contactTabs = gui::Weak(*contactTabs);
    if (links.contactsBuilt) links.contactsBuilt(mailContacts);
    if (links.contactTabsBuilt) links.contactTabsBuilt(*contactTabs);
}

}  // namespace

MailTabs MailTabRows(MailTabLinks links) {
    const auto screens = std::make_shared<MailTabScreens>();
    // A contact the mail dialog stores shows on the Contacts page at once.
    links.email.dialog.contacts.contactsChanged = [screens] {
        if (auto contacts = screens->contacts.lock()) contacts->ResetRows();
    };
    const auto shared = std::make_shared<const MailTabLinks>(std::move(links));
    const auto cyan = palette::lcyan;
    return {
        .email = {
            "Email",
            "e-mail",
            Box::Tight,
            cyan,
            [shared, screens](gui::TabPage& page) { BuildEmailPage(*shared, *screens, page); },
            {},
            // The mail of a mail folder, once the page that may just have been built has
            // its size and rows.
            [shared, screens] {
                if (!shared->later) return;
                shared->later([shared, screens] {
                    if (auto screen = screens->email.lock())
                        screen->SelectMailByDir(shared->folder ? shared->folder() : "");
                });
            },
            [screens]() -> std::optional<std::string> {
                const auto screen = screens->email.lock();
                return EmailStatusText(screen ? screen->Status() : EmailStatus{});
            }},
        .contacts = {
            "Contacts",
            "contact",
            Box::Default,
            cyan,
            [shared, screens](gui::TabPage& page) { BuildContactsPage(*shared, *screens, page); },
            {},
            // The contacts follow the current folder while shown; opening the tab
            // catches up, and their counts with what the listings brought.
            [shared, screens] {
                if (auto contacts = screens->contacts.lock()) {
                    contacts->Recount();
                    contacts->SelectContactByDir(shared->folder ? shared->folder() : "");
                }
            },
            [shared, screens] { return ContactsStatus(*shared, *screens); }},
    };
}

}  // namespace kestrel
