#include "kestrel/mail/MailTabs.h"

#include <memory>
#include <utility>

#include "data/Must.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/mail/core/MailStatus.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;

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

// A sub-tab of the Contacts page: its title, which is its name too, and icon, a column with the
// usual margins on the very light yellow.
decl::TabPage ContactsPage(std::string title, std::string_view icon, gui::TabPage** slot) {
    decl::Property image;
    if (auto made = ResourceIcon(icon)) image = decl::Property(std::move(made));
    return decl::TabPage{
        .Window = {.Background = decl::SolidColorBrush{.Color = gui::Color{palette::vlyellow}},
                   .Name = title},
        .Layout = decl::VBox{},
        .AssignTo = slot,
        .Image = std::move(image),
        .Title = std::move(title)};
}

void BuildEmailPage(const MailTabLinks& links, MailTabScreens& screens, gui::TabPage& email) {
    gui::Splitter* mail = nullptr;
    gui::Splitter* boxes = nullptr;
    gui::Composite* preview = nullptr;
    data::Must(decl::BuildInto(
        email,
        {decl::VSplitter{
            .Window = {.Name = "Vsplitter"},
            .Place = {.StretchFactor = 1},
            .Children = {decl::HSplitter{.Window = {.MinSize = {200, 200}, .Name = "Hsplitter"},
                                         .AssignTo = &boxes},
                         decl::Composite{.Window = {.MinSize = {200, 200}, .Name = "View"},
                                         .Layout = decl::VBox{},
                                         .AssignTo = &preview}},
            .AssignTo = &mail}}));
    MailScreenLinks screenLinks = links.email;
    screenLinks.viewPlace = preview;
    MailScreen& screen = MailScreen::BuildInto(*boxes, links.area, links.model,
                                               links.isBooksContact, std::move(screenLinks));
    screens.email = screen.weak_from_this();
    if (links.emailBuilt) links.emailBuilt(screen);
    // Shown and fixed only once the folders, mail and quick view are filled: set in the
    // description, before they are, the panes are shared out otherwise at 144 DPI. The folders
    // and mail keep their size when the quick view beside them is shown.
    preview->SetVisible(links.quickView);
    if (links.quickView) FixSplitterItems(*mail, 1, 0);
}

void BuildContactsPage(const MailTabLinks& links, MailTabScreens& screens, gui::TabPage& contacts) {
    gui::TabWidget* contactTabs = nullptr;
    gui::TabPage* booking = nullptr;
    gui::TabPage* email = nullptr;
    data::Must(decl::BuildInto(
        contacts, {decl::TabWidget{
                      .Window = {.Name = "Contacts"},
                      .Place = {.StretchFactor = 4},
                      .AssignTo = &contactTabs,
                      .Pages = {ContactsPage("Booking", MoneyIcon(links.area.settings), &booking),
                                ContactsPage("Email", "e-mail", &email)}}}));
    if (links.bookingContacts) links.bookingContacts(*booking);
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
