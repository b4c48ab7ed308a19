// The bookings table over real windows: the Shop books current with a period listed, the table
// built into a dialog as into the bookings pane, the booking dialog answered by the test, and
// the navigation written down.

#include "kestrel/books/BookingsTable.h"
#include "kestrel/common/core/Settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/core/testing_test.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;

// The navigation's calls, written down.
class RecordedNavigation final : public Navigation {
  public:
    // Each call is stored as one string with its kind in front, so a test compares targets and
    // order in a single vector: GotoFile("a") leaves "file a", GotoDirExpanded("b") leaves
    // "expanded dir b".
    void GotoDir(std::string_view path) override { calls.push_back("dir " + std::string(path)); }
    void GotoDirExpanded(std::string_view path) override {
        calls.push_back("expanded dir " + std::string(path));
    }
    void GotoFile(std::string_view path) override { calls.push_back("file " + std::string(path)); }
    // The tab's name is dropped: a test can see that a tab was asked for, but not which one.
    void ShowTab(std::string_view) override { calls.push_back("tab"); }
    void UpdateStatus() override {}
    std::vector<std::string> calls;
};

// A fixture that hosts the table in a real dialog while every link out of it ends in a member the
// test can read. The registry is shared by the whole program, so it is cleared both before and
// after a test.
class BookingsTableTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        model_ = std::make_unique<BookingTableModel>(AccountRegistry());
        table_ = std::make_unique<BookingsTable>(
            *model_,
            [this](Booking& booking) -> data::Result<bool> {
                // Without an answer the dialog reports false and leaves the booking as it was; a
                // test that wants a booking entered sets `answer` first.
                if (!answer) return false;
                answer(booking);
                return true;
            },
            BookingsPaneLinks{.navigation = navigation_,
                              .settings = kestrelSettings(),
                              .currentFile = [this] { return currentFile; },
                              .folderTreeFocused = [] { return false; },
                              .showViewTab = [this] { navigation_.calls.push_back("view tab"); },
                              .showComment = [this](const std::string& text) { comment = text; },
                              .editNote =
                                  [this](const std::string& path) {
                                      navigation_.calls.push_back("note " + path);
                                  }});
        auto made =
            decl::Dialog{
                .Window = {.Name = "BookingsPane"}, .Layout = decl::VBox{}, .AssignTo = &dialog_}
                .Create(nullptr);
        // A fatal assertion here leaves SetUp and skips the test body, but TearDown still runs,
        // which is why it checks `owned_` before disposing it.
        ASSERT_TRUE(made) << made.error().Text();
        owned_ = std::move(*made);
        // The table has no view of its own until its description is built into a parent, so View()
        // is checked only after this step.
        ASSERT_TRUE(decl::BuildInto(*owned_->ClientComposite(), {table_->Description()}));
        ASSERT_NE(table_->View(), nullptr);
        ASSERT_TRUE(owned_->SetClientSizePixels({760, 260}));
        owned_->Show();
        gui::testing::PumpMessagesFor(50);
    }
    void TearDown() override {
        // The window goes first, then the table whose description it was built from, then the
        // model the table was given by reference. Only after that are the current books taken out
        // of the registry.
        if (owned_) owned_->Dispose();
        owned_.reset();
        table_.reset();
        model_.reset();
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        GuiTest::TearDown();
    }
    void Show(std::string period) {
        // The period is set before the books are made current, and the sort comes last, so rows
        // stand in ascending date order and tests can name them by index.
        model_->SetPeriodID(std::move(period));
        ReloadAccount(AccountRegistry(), books_);
        model_->Sort(BookingColumn::Date, data::SortAscending);
        gui::testing::PumpMessagesFor(20);
    }
    std::vector<std::string> MenuTexts() const {
        std::vector<std::string> texts;
        // A separator counts as an entry with empty text, so it shows up as "" in the expected
        // list.
        gui::ActionList* actions = table_->View()->ContextMenu()->Actions();
        for (int i = 0; i < actions->Len(); ++i)
            texts.push_back(actions->At(i)->Text());
        return texts;
    }
    // Compares the whole text and gives null when no entry has it.
    gui::ActionPtr MenuEntry(std::string_view text) const {
        gui::ActionList* actions = table_->View()->ContextMenu()->Actions();
        for (int i = 0; i < actions->Len(); ++i) {
            if (actions->At(i)->Text() == text) return actions->At(i);
        }
        return nullptr;
    }
    // SendMessage returns after the window has handled the message, so the key's effect needs no
    // focus and no real keyboard input.
    void KeyUp(WPARAM key) { ::SendMessageW(table_->View()->Handle(), WM_KEYUP, key, 0); }

    // Fixes today at 15 June for the life of the fixture, so results don't depend on the day the
    // tests run.
    data::ScopedClock clock_{[] { return ShopDay(6, 15); }};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    // Takes `asker_`, so it must be declared after it; members are initialised in the order they
    // are declared.
    ScopedAsker scoped_{asker_};
    RecordedNavigation navigation_;
    std::shared_ptr<Account> books_;
    std::unique_ptr<BookingTableModel> model_;
    std::unique_ptr<BookingsTable> table_;
    // Filled in by the builder and owns nothing; `owned_` holds the dialog.
    gui::Dialog* dialog_ = nullptr;
    std::unique_ptr<gui::Dialog> owned_;
    std::function<void(Booking&)> answer;
    std::string currentFile, comment;
};

TEST_F(BookingsTableTest, ShowsTheEightColumnsWithTheirTitlesAndWidths) {
    gui::TableView* view = table_->View();
    // Fatal on purpose: the loop below indexes columns and titles by the same count.
    ASSERT_EQ(view->Columns().Len(), kBookingColumns);
    const std::vector<std::string> titles{"Type",   "Title", "Contact", "Money",
                                          "Period", "Date",  "Label",   "Document"};
    for (int i = 0; i < kBookingColumns; ++i)
        EXPECT_EQ(view->Columns().At(i).Title(), titles[i]);
    EXPECT_EQ(view->Name(), "BookingTableView");
    EXPECT_TRUE(view->ColumnsOrderable());
    EXPECT_TRUE(view->LastColumnStretched());
    EXPECT_EQ(MenuTexts(),
              (std::vector<std::string>{"Edit", "Insert", "Delete", "Label", "Clipboard", "",
                                        "Bind document", "View document", "Edit document"}));
}

TEST_F(BookingsTableTest, ListsThePeriodWithColouredAmounts) {
    Show("2024 Q1 Mar");
    gui::TableView* view = table_->View();
    EXPECT_EQ(view->ItemCount(), 2);
    gui::TableModel* model = view->TableModel().get();
    auto* styler = dynamic_cast<gui::CellStyler*>(model);
    ASSERT_TRUE(model && styler);
    // Columns count from 0 in the title order Type, Title, Contact, Money, so 3 is Money. The
    // cell's value is the formatted text, grouping comma included, not a number.
    const data::Value money = model->Value(1, 3);
    ASSERT_NE(money.If<std::string>(), nullptr);
    EXPECT_EQ(*money.If<std::string>(), "1,500.00");
    gui::CellStyle style;
    // The style has to be told its row and column before StyleCell can choose a colour for it;
    // 1,500.00 is expected in blue.
    style.prepare(1, 3, {}, nullptr);
    styler->StyleCell(style);
    EXPECT_EQ(style.TextColor, gui::RGB(0, 0, 200));
}

TEST_F(BookingsTableTest, InsertKeyAddsTheEnteredBookingAsTheLastAndCurrentRow) {
    Show("2024 Q1 Jan");
    // The answer leaves the period out; the check of PeriodID below expects it to come from the
    // listed month.
    answer = [](Booking& booking) {
        booking.ID = "VK";
        booking.ContactID = "DELTA";
        booking.Money = 121;
    };
    KeyUp(VK_INSERT);
    gui::testing::PumpMessagesFor(20);
    // One row after the insert means January listed none before, so index 0 is both the last row
    // and the new one.
    ASSERT_EQ(table_->View()->ItemCount(), 1);
    EXPECT_EQ(table_->View()->CurrentIndex(), 0);
    EXPECT_EQ(model_->CurrentBooking()->Seq, 42u);
    EXPECT_EQ(model_->CurrentBooking()->PeriodID, "2024 Q1 Jan");
    // In a locked month the key only says why.
    Show("2024 Q1 Feb");
    // `answer` is still set from January, so a dialog that opened would go through. The expected
    // outcome is two equal notes, one for each key.
    KeyUp(VK_INSERT);
    KeyUp(VK_DELETE);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>(2, "Note: Period [2024 Q1 Feb] is locked"));
}

TEST_F(BookingsTableTest, CurrentRowShowsCommentAndDocumentEntries) {
    books_->Bookings[0]->Comment = "first sale";
    books_->Bookings[0]->Document = "2024\\Q1\\Mar\\sale.pdf";
    Show("2024 Q1 Mar");
    // Making the row current is what passes its comment to the `showComment` link and switches the
    // document entries of the menu.
    ASSERT_TRUE(table_->View()->SetCurrentIndex(0));
    gui::testing::PumpMessagesFor(20);
    EXPECT_EQ(comment, "first sale");
    EXPECT_FALSE(MenuEntry("Bind document")->Visible());
    EXPECT_TRUE(MenuEntry("View document")->Visible());
    EXPECT_TRUE(MenuEntry("Edit document")->Visible());
    // Drops whatever selecting the row may have recorded, so the comparison covers
    // ViewDocumentOfBooking alone.
    navigation_.calls.clear();
    table_->ViewDocumentOfBooking();
    // The view tab comes before the file, and the stored relative path arrives joined to the
    // books' folder.
    EXPECT_EQ(navigation_.calls, (std::vector<std::string>{
                                     "view tab", "file C:\\Data\\Shop\\2024\\Q1\\Mar\\sale.pdf"}));
    // A stored path out of the books opens nothing and selects nothing.
    books_->Bookings[0]->Document = "..\\..\\tool.exe!";
    navigation_.calls.clear();
    // The changed path is picked up without listing the period again. Both calls must refuse it,
    // hence two equal notes and no navigation.
    table_->ViewDocumentOfBooking();
    table_->EditBookingNote();
    EXPECT_TRUE(navigation_.calls.empty());
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>(
                                   2, "Note: Document lies outside the books: ..\\..\\tool.exe!"));
}

// Regression: the view kept its model after the pane's table had gone, and the next reset of the
// program's bookings reached the freed table (a crash in the main window's second run).
TEST_F(BookingsTableTest, AViewModelKeptLongerThanThePaneReachesNothingOfIt) {
    Show("2024 Q1 Mar");
    std::shared_ptr<gui::TableModel> kept = table_->View()->TableModel();
    ASSERT_NE(kept, nullptr);
    // Two rows here make the zero below meaningful: it comes from the table being gone, not from
    // an empty period.
    ASSERT_EQ(kept->RowCount(), 2);
    int resets = 0;
    const int told = kept->RowsReset().Attach([&] { ++resets; });
    owned_->Dispose();
    owned_.reset();
    table_.reset();
    // The bookings model is still alive and announces a reset; the kept view model must neither
    // pass it on nor read rows through the destroyed table.
    model_->ResetRows();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(kept->RowCount(), 0);
    EXPECT_EQ(kept->Value(0, 0).If<std::string>(), nullptr);
    // The handler refers to the local `resets`, so it is detached before that goes out of scope.
    kept->RowsReset().Detach(told);
}

TEST_F(BookingsTableTest, BookingsTableShot) {
    // Runs only when someone asked to look; otherwise it is reported as skipped rather than
    // passed.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    books_->Bookings[0]->Label = "verkoop# factuur";
    books_->Bookings[1]->Label = "bank# rekening uittreksel";
    books_->Bookings[1]->Document = "2024\\Q1\\Mar\\statement.pdf";
    // A negative amount next to the other March bookings, added before Show so that it is listed
    // and sorted with them.
    Booking refund{.ID = "VK",
                   .Title = "Creditnota",
                   .ContactID = "DELTA",
                   .Money = -30.25,
                   .PeriodID = "2024 Q1 Mar",
                   .Date = ShopDay(3, 27)};
    (void)books_->AddBooking(std::move(refund));
    Show("2024 Q1 Mar");
    (void)table_->View()->SetCurrentIndex(1);
    gui::testing::CloseAfterShowSeconds(*owned_);
    owned_->Run();
}

}  // namespace
}  // namespace kestrel
