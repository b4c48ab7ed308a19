#include "kestrel/books/BooksTabs.h"

#include <memory>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "gui/containers/splitter.h"
#include "gui/controls/textedit.h"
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

using gui::Orientation;

void BuildBalancePage(const BooksTabLinks& links, gui::TabPage& page) {
    (void)data::Must(BalanceScreen::BuildInto(links.area, page, links.tables.balance));
}

// The Bills tab's debit and credit tables once built, which their pages own.
using BillTables = std::vector<std::weak_ptr<BillsScreen>>;

void BuildBillsPage(const BooksTabLinks& links, BillTables& tables, gui::TabPage& bills) {
    gui::TabWidget* billTabs = NewTabs(bills, "View");
    const auto billTable = [&](const char* title, const char* name, bool debit) {
        gui::TabPage* page = AddTabPage(*billTabs, title, name, MoneyIcon(links.area.settings),
                                        Box::Tight, palette::vlyellow);
        BillsScreen* table = data::Must(BillsScreen::BuildInto(
            *page, debit,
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
        tables.push_back(table->weak_from_this());
    };
    billTable("Debit (+)", "Debit", true);
    billTable("Credit (-)", "Credit", false);
    gui::TabPage* bank = AddTabPage(*billTabs, "Bank (=)", "Bank", MoneyIcon(links.area.settings),
                                    Box::Tight, palette::vlyellow);
    (void)data::Must(BankScreen::BuildInto(links.area, *bank, links.tables.balance.Banks()));
}

void BuildPeriodsPage(const BooksTabLinks& links, gui::TabPage& page) {
    PeriodsScreen* screen = data::Must(PeriodsScreen::BuildInto(
        page,
        {BooksServicesOf(links.books, links.area), links.navigation, links.folder, links.showPanes,
         links.showingPeriods, [&bookings = links.tables.bookings] { bookings.ResetRows(); }}));
    if (links.periodsBuilt) links.periodsBuilt(*screen);
}

void BuildPostTypesPage(const BooksServices& services, gui::TabPage& posts) {
    gui::Splitter* postSplit = NewSplitter(posts, "Splitter", Orientation::Vertical);
    SetStretch(*postSplit, 10);
    SetBackground(*postSplit, palette::lcyan);
    gui::TabWidget* postTabs = NewTabs(*postSplit, "Tabs");
    gui::TabPage* tree =
        AddTabPage(*postTabs, "Tree view", "tree", Box::Default, palette::vlyellow);
    gui::TabPage* table =
        AddTabPage(*postTabs, "Table view", "list", Box::Default, palette::vlyellow);
    gui::TextEdit* comment = NewCommentBox(*postSplit, "postComment", {100, 100});
    data::Must(BuildPostScreens(services, *tree, *table, *comment));
    FixSplitterItems(*postSplit, 0, 1);
}

void BuildBookingTypesPage(const BooksServices& services, const BookingTableModel& bookings,
                           gui::TabPage& page) {
    MasterScreenParts types = BookingTypeScreen(
        services, [&bookings]() -> const Booking* { return bookings.CurrentBooking(); });
    (void)data::Must(MasterDataScreen::BuildInto(WindowsOf(services), page, std::move(types.table),
                                                 std::move(types.look)));
}

void BuildStylesPage(const BooksTabLinks& links, gui::TabPage& styles) {
    gui::TabWidget* styleTabs = NewTabs(styles, "Labels");
    SetStretch(*styleTabs, 4);
    gui::TabPage* labels =
        AddTabPage(*styleTabs, "Labels", "info", Box::Default, palette::vlyellow);
    MasterScreenParts labelTable = LabelScreen(BooksServicesOf(links.books, links.area));
    (void)data::Must(MasterDataScreen::BuildInto(links.area, *labels, std::move(labelTable.table),
                                                 std::move(labelTable.look)));
    gui::TabPage* notes = AddTabPage(*styleTabs, "Notes", "info", Box::Default, palette::vlyellow);
    if (links.noteStyles) links.noteStyles(*notes);
    AddTabPage(*styleTabs, "HTML", "e-mail", Box::Default, palette::vlyellow);
}

std::optional<std::string> CompanyOf(const BooksRegistry& books) {
    if (const std::shared_ptr<Account>& current = books.Current()) return current->CompanyID;
    return std::nullopt;
}

// The Balance and Bills tabs' status line: the current books' balance and the folder's counts.
std::optional<std::string> BalanceStatusOf(const BooksTabLinks& links) {
    BalanceStatus status{.CompanyID = CompanyOf(links.books),
                         .BalanceID = links.tables.balance.BalanceID(),
                         .PeriodID = links.tables.bookings.PeriodID()};
    if (links.folderCounts) status.Dir = links.folderCounts();
    return BalanceStatusText(status);
}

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
    return [links, tab]() -> std::optional<std::string> {
        return MasterDataStatusText(tab, CompanyOf(links->books));
    };
}

}  // namespace

BooksTabs BooksTabRows(BooksTabLinks links) {
    const auto shared = std::make_shared<const BooksTabLinks>(std::move(links));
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

BooksServices BooksServicesOf(BooksRegistry& books, const AreaContext& area) {
    return {books, area.asker, area.settings, area.gui};
}

void BuildBooksContactsPage(const BooksServices& services, gui::TabPage& page) {
    MasterScreenParts contactTable = ContactScreen(services);
    (void)data::Must(MasterDataScreen::BuildInto(
        WindowsOf(services), page, std::move(contactTable.table), std::move(contactTable.look)));
}

}  // namespace kestrel
