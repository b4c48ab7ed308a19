#include "kestrel/books/core/BookingsEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Error.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// The Shop books made current with one period listed, a scripted asker, and a booking dialog that
// enters what a test gives it.
class BookingsEditorTest : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, not the order written here: the asker
    // exists before it is installed, and the model before the editor that keeps a reference to it.
    // The dialog lambda uses `shown` and `answer`, which are built after the editor, so it must
    // not run during construction.
    BookingsEditorTest()
        : clock_([] { return ShopDay(6, 15); }),
          asker_(std::make_shared<ScriptedAsker>()),
          scoped_(asker_),
          editor_(model_, [this](Booking& booking) { return RunDialog(booking); }) {}
    void SetUp() override {
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        // The subscriptions are kept in members because an event is only wanted while the fixture
        // lives. Being declared last, they go first, before the vectors they fill and the model
        // they listen to.
        inserted_ = model_.SubscribeRowInserted([this](int row) { inserted.push_back(row); });
        changed_ = model_.SubscribeRowChanged([this](int row) { changed.push_back(row); });
    }
    void TearDown() override {
        // Makes no books current before the registry is cleared, so nothing of this test's account
        // is left for the next one.
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        // The setting is global, and one test turns it on; without this the balances of later
        // tests would gain total lines.
        BooksConfig().ShowBalanceTotals = false;
    }

    // Lists the period as a folder change does, in the order of bookings (by date).
    void Show(std::string period) {
        // The period goes first, so that the reload that follows lists the rows of the right one.
        model_.SetPeriodID(std::move(period));
        ReloadAccount(AccountRegistry(), books_);
        // Sets a known order whatever the test did before. In March it puts the 121.00 sale in row
        // 0 and the 1,500.00 booking in row 1, and the row numbers in the tests rely on that.
        model_.Sort(BookingColumn::Date, data::SortAscending);
    }
    data::Result<bool> RunDialog(Booking& booking) {
        // Keeps a copy of the booking as the dialog received it, before `answer` changes it. Its
        // count also tells how often a dialog was opened, cancelled ones included.
        shown.push_back(booking);
        // An empty `answer` plays Cancel: false comes back and the booking is left as it was.
        if (!answer) return false;
        answer(booking);
        return true;
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        // Reads through the editor, so the texts come in row order and formatted as the pane shows
        // them.
        for (int row = 0; row < model_.RowCount(); ++row)
            texts.push_back(editor_.Text(row, column));
        return texts;
    }
    // Gives null when the balance has no line with that ID, so tests check for it before reading
    // the amounts.
    static const BalancePost* Line(const Balance& balance, std::string_view id) {
        for (const BalancePost& line : balance.Posts) {
            if (line.ID == id) return &line;
        }
        return nullptr;
    }

    data::ScopedClock clock_;
    std::shared_ptr<ScriptedAsker> asker_;
    // Declared after the asker it installs, so it is taken down before the fixture lets go of that
    // asker.
    ScopedAsker scoped_;
    BookingTableModel model_{AccountRegistry()};
    BookingsEditor editor_;
    std::shared_ptr<Account> books_;
    // What the dialog does on OK; empty: Cancel.
    std::function<void(Booking&)> answer;
    // Grows with each dialog run and is not reset within a test, as are the two lists of row
    // numbers below.
    std::vector<Booking> shown;
    std::vector<int> inserted, changed;
    data::Subscription inserted_, changed_;
};

TEST_F(BookingsEditorTest, CellsShowTheBookingsValues) {
    Show("2024 Q1 Mar");
    Booking* sale = model_.BookingAt(0);
    // These fields are set straight on the books' record behind the row. The editor reads the
    // record each time it is asked, so no event is needed for the texts to follow.
    sale->Label = "verkoop# factuur";
    sale->Document = "2024\\Q1\\Mar\\sale.pdf";
    sale->Bank = std::string(kDeltaBank);
    const std::vector<std::string> expected{"VK",
                                            "Verkoop",
                                            "DELTA",
                                            "121.00",
                                            "2024 Q1 Mar",
                                            "2024-03-21",
                                            "verkoop# factuur",
                                            "2024\\Q1\\Mar\\sale.pdf",
                                            std::string(kDeltaBank)};
    // Runs one past the shown columns, to 8, because the bank is answered there too; `expected`
    // therefore holds nine texts.
    for (int column = 0; column <= kBookingBankColumn; ++column)
        EXPECT_EQ(editor_.Text(0, column), expected[column]) << column;
    EXPECT_EQ(editor_.Text(1, 3), "1,500.00");
    EXPECT_EQ(editor_.Text(2, 0), "");  // no such row
    // A date the table can't show, an amount below zero.
    Booking old{.Money = -1234567.891, .Date = data::Time::Date(1601, 12, 31)};
    // The third decimal is rounded away and the sign stays in front of the grouped digits:
    // -1234567.891 gives -1,234,567.89.
    EXPECT_EQ(BookingCellText(old, 3), "-1,234,567.89");
    EXPECT_EQ(BookingCellText(old, 5), "");
    EXPECT_EQ(BookingCellText(Booking{}, 5), "");
}

TEST_F(BookingsEditorTest, AmountsAndLabelsAreColoured) {
    // The second label has a white background, which must come out as no background at all, so
    // that the table keeps its own.
    const data::List<ColorLabel> labels{ColorLabel{"bank", "statement", 0x112233, 0x445566},
                                        ColorLabel{"plain", "white", 0x778899, 0xFFFFFF}};
    const struct {
        double money;
        std::string label;
        int column;
        CellColours colours;
    } cases[] = {
        {121, "", 3, {kBookingBlue, {}}},
        {-0.01, "", 3, {kBookingRed, {}}},
        {0, "", 3, {}},
        {121, "bank# statement", 6, {0x112233, 0x445566}},
        {121, " bank #x", 6, {0x112233, 0x445566}},
        {121, "bank", 6, {0x112233, 0x445566}},
        {121, "plain# white", 6, {0x778899, {}}},
        {121, "Bank# statement", 6, {}},  // IDs are exact
        {121, "other# x", 6, {}},
        {121, "bank# statement", 0, {}},
        {-5, "bank# statement", 1, {}},
    };
    // Zero money gets no colour, and money colours stay in column 3: -5 in column 1 has none.
    // Label IDs are trimmed, so " bank #x" finds "bank", and a label without "#" is taken whole as
    // the ID.
    for (const auto& c : cases) {
        const Booking booking{.Money = c.money, .Label = c.label};
        EXPECT_EQ(BookingCellColours(booking, c.column, labels), c.colours)
            << c.money << " " << c.label << " " << c.column;
    }
}

// Regression: the first of two labels with one ID coloured the booking; the later one wins, as
// it does in every other table of labels.
TEST_F(BookingsEditorTest, TheLaterOfTwoLabelsWithOneIDColoursTheBooking) {
    // A label with another ID stands between the two, so the later "bank" must be found across it.
    // The winner is taken whole: its white background gives none, and the first one's 0x445566
    // does not shine through.
    const data::List<ColorLabel> labels{ColorLabel{"bank", "old", 0x112233, 0x445566},
                                        ColorLabel{"cash", "box", 0x010203, 0x040506},
                                        ColorLabel{"bank", "new", 0x778899, 0xFFFFFF}};
    const struct {
        std::string label;
        CellColours colours;
    } cases[] = {
        {"bank# new", {0x778899, {}}},
        {"bank# old", {0x778899, {}}},  // the title plays no part
        {"cash# box", {0x010203, 0x040506}},
    };
    for (const auto& c : cases) {
        const Booking booking{.Money = 1, .Label = c.label};
        EXPECT_EQ(BookingCellColours(booking, 6, labels), c.colours) << c.label;
    }
}

TEST_F(BookingsEditorTest, LockedAndYearPeriodsRefuseChangesWithANote) {
    const struct {
        std::string period;
        bool books;
        bool locked;
        std::string note;
    } cases[] = {
        {"2024 Q1 Jan", true, false, ""},
        {"2024 Q1 Feb", true, true, "Note: Period [2024 Q1 Feb] is locked"},
        {"2024", true, true,
         "Note: Period [2024] is read only (book on quarter or month, not on year)"},
        {"2025", true, true, "Note: Period [2025] is locked"},
        {"2024 Q2 Apr", true, true, "Note: Period [2024 Q2 Apr] is locked"},
        {"", false, true, "Note: Period [] is locked"},
    };
    for (const auto& c : cases) {
        // The period is set before the reload, as in Show, but without the sort, since no rows are
        // looked at here.
        model_.SetPeriodID(c.period);
        ReloadAccount(AccountRegistry(), c.books ? books_ : nullptr);
        // The asker keeps notes from all cases, so the count before the call shows whether this
        // case added exactly one or none.
        const std::size_t before = asker_->Asked().size();
        // The lock is told before the year rule: "2025" is a year as well, but these books don't
        // know it, so its note says locked and not read only.
        EXPECT_EQ(editor_.IsLocked(), c.locked) << c.period;
        const auto asked = asker_->Asked();
        if (c.note.empty()) {
            EXPECT_EQ(asked.size(), before) << c.period;
        } else {
            ASSERT_EQ(asked.size(), before + 1) << c.period;
            EXPECT_EQ(asked.back(), c.note);
        }
    }
}

TEST_F(BookingsEditorTest, InsertAppendsTheBookingAndBalancesTheListedOnes) {
    // Adds the total lines "4", "40", "41" and so on to the accounts they sum; without it the list
    // of IDs below would be shorter.
    BooksConfig().ShowBalanceTotals = true;
    Show("2024 Q1 Jan");
    answer = [](Booking& booking) {
        booking.ID = "VK";
        booking.Title = "Verkoop";
        booking.ContactID = "DELTA";
        booking.Money = 121;
    };
    editor_.Insert("");
    ASSERT_EQ(shown.size(), 1u);
    // The number is already on the booking when the dialog opens, and so is the listed period.
    EXPECT_EQ(shown[0].Seq, 42u);
    EXPECT_EQ(shown[0].PeriodID, "2024 Q1 Jan");
    ASSERT_EQ(model_.RowCount(), 1);
    EXPECT_EQ(inserted, std::vector<int>{0});
    const Booking* added = model_.BookingAt(0);
    EXPECT_EQ(model_.CurrentBooking(), added);
    // The model lists the books' own object, not a copy, so the two pointers must be equal.
    EXPECT_EQ(books_->Bookings.back().get(), added);
    EXPECT_EQ(added->Seq, 42u);
    EXPECT_EQ(added->ID, "VK");
    EXPECT_EQ(books_->BookingSeq, 42u);

    const Balance& balance = editor_.ShownBalance();
    std::vector<std::string> ids;
    for (const BalancePost& line : balance.Posts)
        ids.push_back(line.ID);
    // Each total comes right before the accounts that start with its digits.
    EXPECT_EQ(ids, (std::vector<std::string>{"4", "40", "400", "41", "411", "45", "451", "7", "70",
                                             "700"}));
    const struct {
        const char* id;
        double end;
    } ends[] = {{"400", 121}, {"411", 25.41}, {"451", -25.41}, {"700", -121}, {"4", 121}};
    // The sale of 121 puts 121 on 400 and -121 on 700, and 21% of it, 25.41, on 411 and, negated,
    // on 451. Total "4" ends at 121 + 25.41 - 25.41 = 121.
    for (const auto& end : ends) {
        const BalancePost* line = Line(balance, end.id);
        ASSERT_NE(line, nullptr) << end.id;
        EXPECT_NEAR(line->End, end.end, 1e-9) << end.id;
    }
    // Debits and credits are summed apart, and a credit is kept negative: 121 + 25.41 = 146.41
    // against -25.41, which together give the 121 above.
    EXPECT_NEAR(Line(balance, "4")->Debit, 146.41, 1e-9);
    EXPECT_NEAR(Line(balance, "4")->Credit, -25.41, 1e-9);
}

TEST_F(BookingsEditorTest, InsertedRowComesLastUntilTheRowsAreListedAgain) {
    Show("2024 Q1 Mar");
    model_.Sort(BookingColumn::Money, data::SortDescending);
    EXPECT_EQ(Column(3), (std::vector<std::string>{"1,500.00", "121.00"}));
    answer = [](Booking& booking) {
        booking.ID = "VK";
        booking.Money = 5000;
    };
    // The full path lies under the books' folder C:\Data\Shop, so the booking stores only the part
    // below it.
    editor_.Insert("C:\\Data\\Shop\\2024\\Q1\\Mar\\big.pdf");
    // 5,000.00 is the largest and would lead a descending sort, yet the new row stands last, so
    // that an insert does not move the other rows.
    EXPECT_EQ(Column(3), (std::vector<std::string>{"1,500.00", "121.00", "5,000.00"}));
    EXPECT_EQ(model_.BookingAt(2)->Document, "2024\\Q1\\Mar\\big.pdf");
    // Listing again applies the sort that is still set, and only now does the new booking move to
    // the top.
    model_.ResetRows();
    EXPECT_EQ(Column(3), (std::vector<std::string>{"5,000.00", "1,500.00", "121.00"}));
}

TEST_F(BookingsEditorTest, InsertWithoutAnIDOrCancelledAddsNothing) {
    Show("2024 Q1 Jan");
    answer = [](Booking& booking) { booking.Money = 10; };  // OK, but on nothing
    editor_.Insert("");
    answer = nullptr;  // Cancel
    editor_.Insert("");
    // Both dialogs did run, so it is the missing ID and the Cancel that kept the bookings out.
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(model_.RowCount(), 0);
    EXPECT_EQ(books_->Bookings.size(), 2u);
    EXPECT_TRUE(inserted.empty());
    // Each number taken stays used.
    EXPECT_EQ(books_->BookingSeq, 43u);
}

TEST_F(BookingsEditorTest, NoChangeReachesLockedOrYearPeriods) {
    answer = [](Booking& booking) { booking.ID = "VK"; };
    // One period is locked and the other is a whole year; the four commands must be refused for
    // either reason.
    for (const char* period : {"2024 Q1 Feb", "2024"}) {
        Show(period);
        const int rows = model_.RowCount();
        editor_.Insert("");
        editor_.Edit(0);
        editor_.Delete(0);
        editor_.BindDocument(0, "C:\\Data\\Shop\\a.pdf");
        EXPECT_EQ(model_.RowCount(), rows) << period;
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(books_->IsChanged());
    EXPECT_EQ(books_->Bookings.size(), 2u);
    // Four commands in two periods give eight notes, one each. Entry 4 is therefore the first for
    // "2024".
    EXPECT_EQ(asker_->Asked().size(), 8u);
    EXPECT_EQ(asker_->Asked()[0], "Note: Period [2024 Q1 Feb] is locked");
    EXPECT_EQ(asker_->Asked()[4],
              "Note: Period [2024] is read only (book on quarter or month, not on year)");
    // A refused delete stops at the note; had it gone on to ask for confirmation, that question
    // would have found no answer queued.
    EXPECT_EQ(asker_->Unexpected(), 0);
}

TEST_F(BookingsEditorTest, WithoutBooksEveryChangeIsRefusedAsLocked) {
    editor_.Insert("");
    editor_.Edit(0);
    editor_.Delete(0);
    editor_.BindDocument(0, "C:\\a.pdf");
    // Adds no note: labelling does not check the lock, and here there is no row to label. The four
    // notes below belong to the other four commands, which check the lock before they look for a
    // row.
    editor_.Label(0);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>(4, "Note: Period [] is locked"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(BookingsEditorTest, EditStoresOnlyWhatTheDialogAccepted) {
    Show("2024 Q1 Mar");
    Booking* sale = model_.BookingAt(0);
    editor_.Edit(0);  // Cancel
    EXPECT_EQ(sale->Title, "Verkoop");
    EXPECT_TRUE(changed.empty());
    answer = [](Booking& booking) {
        booking.Title = "Verkoop maart";
        booking.Money = 242;
    };
    editor_.Edit(0);
    EXPECT_EQ(model_.BookingAt(0), sale);  // the books' own record, edited in place
    EXPECT_EQ(sale->Title, "Verkoop maart");
    EXPECT_EQ(sale->Money, 242);
    EXPECT_EQ(changed, std::vector<int>{0});
    ASSERT_NE(Line(editor_.ShownBalance(), "400"), nullptr);
    // The balance on show has followed the edit from 121 to 242, without the period being listed
    // again.
    EXPECT_NEAR(Line(editor_.ShownBalance(), "400")->End, 242, 1e-9);
    editor_.Edit(-1);  // no current row
    // Still the two dialogs of the edits above, one cancelled and one accepted; row -1 opened
    // none.
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(BookingsEditorTest, DeleteAsksWithTheContactAndKeepsThePosition) {
    Show("2024 Q1 Mar");
    // Answers are used up in turn: the first delete is declined and must leave rows and books
    // alone, the second is confirmed.
    asker_->Push(false);
    editor_.Delete(0);
    EXPECT_EQ(model_.RowCount(), 2);
    EXPECT_FALSE(books_->IsChanged());
    asker_->Push(true);
    editor_.Delete(0);
    EXPECT_EQ(asker_->Asked(), (std::vector<std::string>{"Confirm: Delete this booking: DELTA",
                                                         "Confirm: Delete this booking: DELTA"}));
    ASSERT_EQ(model_.RowCount(), 1);
    EXPECT_EQ(books_->Bookings.size(), 1u);
    // The booking that stood in row 1 has moved up to the freed row 0, and it becomes the current
    // one.
    EXPECT_EQ(model_.BookingAt(0)->ID, "550");
    EXPECT_EQ(model_.CurrentBooking(), model_.BookingAt(0));
    EXPECT_TRUE(books_->IsChanged());
    editor_.Delete(5);  // no such row: no question
    EXPECT_EQ(asker_->Asked().size(), 2u);
}

TEST_F(BookingsEditorTest, LabelAsksInLockedPeriodsToo) {
    Booking* sale = books_->Bookings[0].get();
    // Moved into the locked period before it is listed, so that there is a row to label.
    sale->PeriodID = "2024 Q1 Feb";
    Show("2024 Q1 Feb");
    asker_->Push(Selection{"bank# rekening uittreksel", 3});
    editor_.Label(0);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Select: LABEL booking VK DELTA"});
    EXPECT_EQ(sale->Label, "bank# rekening uittreksel");
    EXPECT_TRUE(books_->IsChanged());
    EXPECT_EQ(changed, std::vector<int>{0});
    // The same label again changes nothing.
    books_->MarkUnchanged();
    // An answer is still queued, because the question is asked again; only the comparison with the
    // stored label stops the change.
    asker_->Push(Selection{"bank# rekening uittreksel", 3});
    editor_.Label(0);
    EXPECT_FALSE(books_->IsChanged());
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(BookingsEditorTest, BindDocumentTakesFilesInsideTheBooksOnly) {
    Show("2024 Q1 Mar");
    Booking* sale = model_.BookingAt(0);
    // A file elsewhere, the books' folder itself and an empty path are ignored without a note, and
    // the books stay unchanged.
    editor_.BindDocument(0, "C:\\Data\\Other\\a.pdf");
    editor_.BindDocument(0, "C:\\Data\\Shop");
    editor_.BindDocument(0, "");
    EXPECT_EQ(sale->Document, "");
    EXPECT_FALSE(books_->IsChanged());
    editor_.BindDocument(0, "C:\\Data\\Shop\\2024\\Q1\\Mar\\a.pdf");
    // Binding the file that is already bound asks nothing, since nothing would be replaced.
    editor_.BindDocument(0, "C:\\Data\\Shop\\2024\\Q1\\Mar\\a.pdf");
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_EQ(sale->Document, "2024\\Q1\\Mar\\a.pdf");
    EXPECT_TRUE(books_->IsChanged());
    // Another file in place of a bound one needs a yes; declined, the old document stays.
    asker_->Push(false);
    editor_.BindDocument(0, "C:\\Data\\Shop\\2024\\Q1\\Mar\\b.pdf");
    EXPECT_EQ(
        asker_->Asked(),
        std::vector<std::string>{
            "Confirm: Replace bound document [2024\\Q1\\Mar\\a.pdf] with [2024\\Q1\\Mar\\b.pdf]"});
    EXPECT_EQ(sale->Document, "2024\\Q1\\Mar\\a.pdf");
    // The six calls together announced exactly two changes, both of row 0.
    EXPECT_EQ(changed, (std::vector<int>{0, 0}));
}

TEST_F(BookingsEditorTest, DocumentEntriesFollowTheCurrentBooking) {
    Show("2024 Q1 Mar");
    const std::string file = "C:\\Data\\Shop\\2024\\Q1\\Mar\\sale.pdf";
    // Listing a period makes no booking current, and without one neither binding nor viewing is
    // offered.
    EXPECT_EQ(editor_.MenuState(file), (BookingMenuState{false, false, true}));
    Booking* sale = model_.BookingAt(0);
    (void)editor_.MakeCurrent(sale, false, "");
    const struct {
        std::string document, currentFile;
        BookingMenuState state;
        std::optional<std::string> shown;
    } cases[] = {
        {"", file, {true, false, true}, std::nullopt},
        {"  ", "", {true, false, true}, std::nullopt},
        {"2024\\Q1\\Mar\\sale.pdf", "", {false, true, true}, file},
        {"2024\\Q1\\Mar\\sale.pdf", "C:\\Data\\Shop\\x.pdf", {false, true, true}, file},
        {"2024\\Q1\\Mar\\sale.pdf", file, {false, false, true}, std::nullopt},
        {"2024\\Q1\\..\\Q1\\Mar\\sale.pdf", file, {false, false, true}, std::nullopt},
        {"..\\..\\tool.exe!", file, {false, true, true}, std::nullopt},
    };
    // A blank document counts as none, so binding is offered. Paths are compared after "..\" is
    // resolved, so "2024\Q1\..\Q1\Mar\sale.pdf" is the current file and needs no viewing. For a
    // document outside the books the view entry stays, but no path is given.
    for (const auto& c : cases) {
        sale->Document = c.document;
        EXPECT_EQ(editor_.MenuState(c.currentFile), c.state) << c.document;
        EXPECT_EQ(editor_.DocumentToShow(c.currentFile), c.shown) << c.document;
    }
    // Both queries ran for each case, yet only one note came: building the menu does not repeat
    // it.
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Note: Document lies outside the books: ..\\..\\tool.exe!"});
}

TEST_F(BookingsEditorTest, CurrentBookingShowsItsRunningBalanceAndDocument) {
    Show("2024 Q1 Mar");
    Booking* sale = model_.BookingAt(0);
    sale->Document = "2024\\Q1\\Mar\\sale.pdf";
    sale->Comment = "paid late";
    int made = 0;
    // Subscribed after the period was listed, so balances made by the listing are not counted. The
    // returned subscription is held for the length of the test.
    auto counted = editor_.SubscribeBalance([&](const Balance&) { ++made; });
    EXPECT_EQ(editor_.Comment(), "~");
    EXPECT_EQ(editor_.MakeCurrent(sale, false, ""), "C:\\Data\\Shop\\2024\\Q1\\Mar\\sale.pdf");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(editor_.Comment(), "paid late");
    ASSERT_NE(Line(editor_.ShownBalance(), "400"), nullptr);
    EXPECT_NEAR(Line(editor_.ShownBalance(), "400")->End, 121, 1e-9);
    // The folder tree holds the focus: the balance stays; the current file needs no selecting.
    EXPECT_EQ(editor_.MakeCurrent(sale, true, "C:\\Data\\Shop\\2024\\Q1\\Mar\\sale.pdf"),
              std::nullopt);
    // The count has not moved, so with `keepBalance` no balance was made or told.
    EXPECT_EQ(made, 1);
    editor_.SetComment("  paid on time \n");
    EXPECT_EQ(sale->Comment, "paid on time");
    EXPECT_TRUE(books_->IsChanged());
    // A document outside the books is never selected.
    sale->Document = "..\\..\\tool.exe!";
    EXPECT_EQ(editor_.MakeCurrent(sale, true, ""), std::nullopt);
    // The one note is about the document outside the books; the earlier calls asked nothing.
    EXPECT_EQ(asker_->Asked().size(), 1u);
}

TEST_F(BookingsEditorTest, SortMakesTheFirstRowWithTheCurrentIDCurrent) {
    // Has the sale's ID but a smaller amount and a later day: second by date among the bookings,
    // first by money.
    Booking small{.ID = "VK", .Money = 50, .PeriodID = "2024 Q1 Mar", .Date = ShopDay(3, 28)};
    Booking* smaller = books_->AddBooking(std::move(small));
    Show("2024 Q1 Mar");
    int sorts = 0;
    // Subscribed after Show, whose own sort would otherwise be counted.
    auto sorted = model_.SubscribeSorted([&] { ++sorts; });
    (void)editor_.MakeCurrent(model_.BookingAt(0), true, "");
    EXPECT_EQ(model_.CurrentBooking()->Money, 121);
    model_.Sort(BookingColumn::Money, data::SortAscending);
    EXPECT_EQ(Column(3), (std::vector<std::string>{"50.00", "121.00", "1,500.00"}));
    // The current booking is found again by ID and not by record: the 121.00 sale was current, but
    // after the sort the first "VK" from the top is the one of 50.00.
    EXPECT_EQ(model_.CurrentBooking(), smaller);
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(model_.SortedColumn(), BookingColumn::Money);
}

}  // namespace
}  // namespace kestrel
