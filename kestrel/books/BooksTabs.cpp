/*
 * Describes the books' tabs of the main window as rows and fills each page when its row's builder
 * is called. BooksTabRows moves the links into one shared, constant struct that the rows'
 * callbacks capture, so it lives as long as a callback needs it; the objects it refers to must
 * live that long too. A page with inner tabs is built in two steps: the declarative builder
 * creates the pages and fills the slots, then the screens are built into those slots. Status lines
 * are worked out afresh at each call, so they follow the current books.
 */
#include "kestrel/books/BooksTabs.h"

#include <memory>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "gui/controls/textedit.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/books/BalanceScreens.h"
#include "kestrel/books/BillDialog.h"
#include "kestrel/books/BillsScreen.h"
#include "kestrel/books/MasterLooks.h"
#include "kestrel/books/PeriodsScreen.h"
#include "kestrel/books/PostScreens.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksStatus.h"
#include "kestrel/books/core/BooksTabNames.h"
#include "kestrel/books/core/BooksTables.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;

// Uses the same balance object whose Banks() feed the Bank page under Bills, so both pages show
// one balance.
void BuildBalancePage(const BooksTabLinks& links, gui::TabPage& page) {
    (void)data::Must(BalanceScreen::BuildInto(links.area, page, links.tables.balance));
}

// The Bills tab's debit and credit tables once built, which their pages own.
using BillTables = std::vector<std::weak_ptr<BillsScreen>>;

// A page of a tab row inside a main page: its title, name and icon, a column with the usual
// margins on the very light yellow.
decl::TabPage InnerPage(std::string title, std::string name, std::string_view icon,
                        gui::TabPage** slot) {
    // Stays empty when the icon can't be made; the page then simply has no image.
    decl::Property image;
    if (auto made = ResourceIcon(icon)) image = decl::Property(std::move(made));
    return decl::TabPage{
        .Window = {.Background = decl::SolidColorBrush{.Color = gui::Color{palette::vlyellow}},
                   .Name = std::move(name)},
        .Layout = decl::VBox{},
        .AssignTo = slot,
        .Image = std::move(image),
        .Title = std::move(title)};
}

// Builds the inner tabs first and the three screens after, because the slots are null until
// BuildInto has returned. The Debit and Credit tables are also noted in `tables`, which lets the
// Bills row reach them each time the tab is shown.
void BuildBillsPage(const BooksTabLinks& links, BillTables& tables, gui::TabPage& bills) {
    gui::TabPage* debit = nullptr;
    gui::TabPage* credit = nullptr;
    gui::TabPage* bank = nullptr;
    const std::string money = MoneyIcon(links.area.settings);
    data::Must(decl::BuildInto(
        bills, {decl::TabWidget{.Window = {.Name = "View"},
                                .Pages = {InnerPage("Debit (+)", "Debit", money, &debit),
                                          InnerPage("Credit (-)", "Credit", money, &credit),
                                          InnerPage("Bank (=)", "Bank", money, &bank)}}}));
    // This helper captures by reference and is used only during this call. The callbacks it hands
    // to the screen last longer, so they hold what they need themselves: a reference bound to the
    // bookings table, and a copy of the services for the bill dialog. The parameter `debit` hides
    // the page pointer of the same name.
    const auto billTable = [&](gui::TabPage& page, bool debit) {
        BillsScreen* table = data::Must(BillsScreen::BuildInto(
            page, debit,
            {.books = links.books,
             .navigation = links.navigation,
             .windows = links.area,
             .folder = links.folder,
             .folderPeriod = links.folderPeriod,
             .showingBills = links.showingBills,
             .currentBooking = [&bookings =
                                    links.tables.bookings] { return bookings.CurrentBooking(); },
             .billDialog = [services = BooksServicesOf(links.books, links.area)](
                               Bill& bill) { return RunBillDialog(services, bill); }}));
        // Kept weakly because the page owns the screen: this list must not keep a table alive
        // after its page has gone.
        tables.push_back(table->weak_from_this());
    };
    // The flag chooses the side: true for the Debit page, false for Credit.
    billTable(*debit, true);
    billTable(*credit, false);
    (void)data::Must(BankScreen::BuildInto(links.area, *bank, links.tables.balance.Banks()));
}

void BuildPeriodsPage(const BooksTabLinks& links, gui::TabPage& page) {
    // The last callback resets the bookings table's rows, so a change made on this screen shows up
    // there. It refers to the table directly, not to `links`.
    PeriodsScreen* screen = data::Must(PeriodsScreen::BuildInto(
        page,
        {BooksServicesOf(links.books, links.area), links.navigation, links.folder, links.showPanes,
         links.showingPeriods, [&bookings = links.tables.bookings] { bookings.ResetRows(); }}));
    // Told only after the build, so the receiver gets a finished screen; without a receiver this
    // step is left out.
    if (links.periodsBuilt) links.periodsBuilt(*screen);
}

// Puts one comment box beside the tab widget instead of inside a page, so the tree and the table
// share it whichever is in front. All three slots are filled by the first build and handed on
// together to BuildPostScreens.
void BuildPostTypesPage(const BooksServices& services, gui::TabPage& posts) {
    gui::TabPage* tree = nullptr;
    gui::TabPage* table = nullptr;
    gui::TextEdit* comment = nullptr;
    data::Must(decl::BuildInto(
        posts,
        {decl::VSplitter{
            .Window = {.Background = decl::SolidColorBrush{.Color = gui::Color{palette::lcyan}},
                       .Name = "Splitter"},
            .Place = {.StretchFactor = 10},
            .Children = {decl::TabWidget{
                             .Window = {.Name = "Tabs"},
                             .Pages = {InnerPage("Tree view", "Tree view", "tree", &tree),
                                       InnerPage("Table view", "Table view", "list", &table)}},
                         decl::TextEdit{.Window = {.MinSize = {100, 100}, .Name = "postComment"},
                                        .AssignTo = &comment,
                                        .VScroll = true}},
            .LastFixed = 1}}));
    data::Must(BuildPostScreens(services, *tree, *table, *comment));
}

void BuildBookingTypesPage(const BooksServices& services, const BookingTableModel& bookings,
                           gui::TabPage& page) {
    // The screen gets a function, not a booking, so it asks for the current booking when it needs
    // one. `bookings` is captured by reference and must outlive the page. The table and the look
    // are then moved out separately, so `types` is spent after the next statement.
    MasterScreenParts types = BookingTypeScreen(
        services, [&bookings]() -> const Booking* { return bookings.CurrentBooking(); });
    (void)data::Must(MasterDataScreen::BuildInto(WindowsOf(services), page, std::move(types.table),
                                                 std::move(types.look)));
}

// Fills Labels from the books here and leaves Notes to a callback, because the note styles belong
// to the viewer and not to the books.
void BuildStylesPage(const BooksTabLinks& links, gui::TabPage& styles) {
    gui::TabPage* labels = nullptr;
    gui::TabPage* notes = nullptr;
    data::Must(decl::BuildInto(
        styles, {decl::TabWidget{.Window = {.Name = "Labels"},
                                 .Place = {.StretchFactor = 4},
                                 .Pages = {InnerPage("Labels", "Labels", "info", &labels),
                                           InnerPage("Notes", "Notes", "info", &notes),
                                           InnerPage("HTML", "HTML", "e-mail", nullptr)}}}));
    MasterScreenParts labelTable = LabelScreen(BooksServicesOf(links.books, links.area));
    (void)data::Must(MasterDataScreen::BuildInto(links.area, *labels, std::move(labelTable.table),
                                                 std::move(labelTable.look)));
    // Optional: without the callback the Notes page stays as the builder made it.
    if (links.noteStyles) links.noteStyles(*notes);
}

// No current books gives nullopt, which keeps that case apart from books whose company ID is
// empty.
std::optional<std::string> CompanyOf(const BooksRegistry& books) {
    if (const std::shared_ptr<Account>& current = books.Current()) return current->CompanyID;
    return std::nullopt;
}

// The Balance and Bills tabs' status line: the current books' balance and the folder's counts.
std::optional<std::string> BalanceStatusOf(const BooksTabLinks& links) {
    BalanceStatus status{.CompanyID = CompanyOf(links.books),
                         .BalanceID = links.tables.balance.BalanceID(),
                         .PeriodID = links.tables.bookings.PeriodID()};
    // The folder's counts are optional twice over: the callback may be missing, or may itself
    // return none. In both cases `Dir` is left without a value.
    if (links.folderCounts) status.Dir = links.folderCounts();
    return BalanceStatusText(status);
}

// Lists the companies of all the open books, not just the current ones, in the registry's order.
// An entry with a null account is passed over.
std::optional<std::string> PeriodsStatusOf(const BooksRegistry& books) {
    std::vector<std::string> companies;
    for (const auto& [key, open] : books.All()) {
        if (open) companies.push_back(open->CompanyID);
    }
    return PeriodsStatusText(companies);
}

// The status line of a master data tab.
std::function<std::optional<std::string>()> MasterStatus(
    const std::shared_ptr<const BooksTabLinks>& links, MasterDataTab tab) {
    // Holds the shared links by value, so it stays valid after BooksTabRows returns. The company
    // is looked up at each call: switching books changes the text without rebuilding the row.
    return [links, tab]() -> std::optional<std::string> {
        return MasterDataStatusText(tab, CompanyOf(links->books));
    };
}

}  // namespace

// Only describes the rows; no page is built here. The inner values go by position: title, icon,
// margins, colour, page builder, an unused slot, the action on being shown, the status line. Bills
// is the one row that fills the action. The outer names must keep the order of BooksTabs' members,
// as C++ requires for designated initialisers. The money icon of the Bills tab is chosen now,
// while its inner pages ask for theirs when they are built.
BooksTabs BooksTabRows(BooksTabLinks links) {
    const auto shared = std::make_shared<const BooksTabLinks>(std::move(links));
    // Shared by the Bills builder, which fills it, and the shown action, which reads it. Until the
    // page is built it is empty, and showing the tab does nothing.
    const auto tables = std::make_shared<BillTables>();
    const auto cyan = palette::lcyan;
    return {
        .balance = {std::string(kBalanceTabName),
                    "sum",
                    Box::Default,
                    cyan,
                    [shared](gui::TabPage& page) { BuildBalancePage(*shared, page); },
                    {},
                    {},
                    [shared] { return BalanceStatusOf(*shared); }},
        .bills = {"Bills",
                  MoneyIcon(shared->area.settings),
                  Box::Default,
                  cyan,
                  [shared, tables](gui::TabPage& page) { BuildBillsPage(*shared, *tables, page); },
                  {},
                  // Shown, the tables catch up with the folder they follow.
                  [tables] {
                      // lock() holds the screen for the length of the call; one that has already
                      // gone gives null and is skipped.
                      for (const std::weak_ptr<BillsScreen>& bills : *tables) {
                          if (auto shown = bills.lock()) shown->BillsShown();
                      }
                  },
                  [shared] { return BalanceStatusOf(*shared); }},
        .periods = {std::string(kPeriodsTabName),
                    "calendar",
                    Box::NoMargins,
                    cyan,
                    [shared](gui::TabPage& page) { BuildPeriodsPage(*shared, page); },
                    {},
                    {},
                    [shared] { return PeriodsStatusOf(shared->books); }},
        .postTypes = {"Post types",
                      "info",
                      Box::Default,
                      cyan,
                      [shared](gui::TabPage& page) {
                          // The services are put together when the page is built, from the links
                          // the row keeps alive.
                          BuildPostTypesPage(BooksServicesOf(shared->books, shared->area), page);
                      },
                      {},
                      {},
                      MasterStatus(shared, MasterDataTab::PostTypes)},
        .bookingTypes = {"Booking types",
                         "info",
                         Box::Default,
                         cyan,
                         [shared](gui::TabPage& page) {
                             // The bookings table goes along by reference, so the page follows the
                             // same current booking as the Bills page.
                             BuildBookingTypesPage(BooksServicesOf(shared->books, shared->area),
                                                   shared->tables.bookings, page);
                         },
                         {},
                         {},
                         MasterStatus(shared, MasterDataTab::BookingTypes)},
        .documentTypes = {"Document types",
                          "info",
                          Box::Default,
                          cyan,
                          [](gui::TabPage& page) {
                              // This page takes nothing from the books, so its builder captures no
                              // links; only its status line does.
                              AddViewAboveComment(page, "documentTypeComment");
                          },
                          {},
                          {},
                          MasterStatus(shared, MasterDataTab::DocumentTypes)},
        .styles = {"Styles",
                   "yellow star",
                   Box::Default,
                   cyan,
                   [shared](gui::TabPage& page) { BuildStylesPage(*shared, page); },
                   {},
                   {},
                   MasterStatus(shared, MasterDataTab::Styles)},
    };
}

// Picks the three members of the area that books' screens and dialogs use. They are passed by
// position, so the order must match BooksServices.
BooksServices BooksServicesOf(BooksRegistry& books, const AreaContext& area) {
    return {books, area.asker, area.settings, area.gui};
}

// Takes the services instead of the tab links because its page lies in the Contacts tab, outside
// the rows above. The table and the look come as a pair from ContactScreen and are moved into the
// screen.
void BuildBooksContactsPage(const BooksServices& services, gui::TabPage& page) {
    MasterScreenParts contactTable = ContactScreen(services);
    (void)data::Must(MasterDataScreen::BuildInto(
        WindowsOf(services), page, std::move(contactTable.table), std::move(contactTable.look)));
}

}  // namespace kestrel
