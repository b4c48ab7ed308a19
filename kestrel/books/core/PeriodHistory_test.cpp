/*
 * Checks the history table against balances that real books rebuilt and stored. The fixture books
 * two sales and rebuilds three months; the tests then pick a method, call View and read columns,
 * cells and colours by number. A picked method shows up at the next View, so each check follows
 * that order. Further tests make books of their own to drive the chain through a loop and past its
 * limit of steps.
 */
#include "kestrel/books/core/PeriodHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/Strings.h"
#include "data/local_time_test.h"
#include "kestrel/books/core/ShopBooksOnDisk_test.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

using data::testing_support::Utc;
using data::testing_support::UtcEnd;
using testing_shop::ShopBooksTest;

// The Shop's months with stored balances: Jan and Feb rebuilt with a sale each, Mar with its own.
class PeriodHistoryTest : public ShopBooksTest {
  protected:
    void SetUp() override {
        // The base has to run first, because it provides the books that the bookings go into.
        ShopBooksTest::SetUp();
        AddBooking(*books_, "VK", "2024 Q1 Jan", 121, Utc(2024, 1, 10));
        AddBooking(*books_, "VK", "2024 Q1 Feb", 242, Utc(2024, 2, 10));
        // Rebuilding comes after the bookings, since the history shows what the last rebuild
        // stored and would otherwise miss them.
        for (const char* id : {"2024 Q1 Jan", "2024 Q1 Feb", "2024 Q1 Mar"})
            PeriodOf(id).rebuild();
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const HistoryColumn& column : history_.Columns())
            titles.push_back(column.title);
        return titles;
    }
    int RowOf(const std::string& id) const {
        for (int row = 0; row < history_.RowCount(); ++row) {
            if (history_.Rows()[row].id == id) return row;
        }
        // A row of -1 is harmless to pass on: Value answers it with an empty value.
        return -1;
    }
    double Amount(const std::string& id, int column) const {
        const data::Value value = history_.Value(RowOf(id), column);
        // The odd number marks a cell without an amount, so that it cannot be mistaken for a zero.
        return value.If<double>() ? *value.If<double>() : -999999;
    }

    PeriodHistory history_;
};

TEST_F(PeriodHistoryTest, HiddenUntilAMethodIsPicked) {
    // A new history starts with the method Off, so View refuses even a valid period.
    EXPECT_FALSE(history_.View(&PeriodOf("2024 Q1 Feb")));
    EXPECT_TRUE(history_.Columns().empty());
    history_.SetMethod(HVM_End);
    EXPECT_TRUE(history_.View(&PeriodOf("2024 Q1 Feb")));
    EXPECT_FALSE(history_.View(nullptr));
    history_.SetMethod(HVM_Off);
    EXPECT_FALSE(history_.View(&PeriodOf("2024 Q1 Feb")));
    // The rows of the earlier View are still held here; the cell is empty because the table is
    // hidden.
    EXPECT_TRUE(history_.Value(0, 0).IsNull());
}

TEST_F(PeriodHistoryTest, ViewAllOverThreeMonthsGivesSeventeenColumns) {
    history_.SetMethod(HVM_All);
    ASSERT_TRUE(history_.View(&PeriodOf("2024 Q1 Feb")));
    EXPECT_EQ(history_.PeriodIDs(),
              (std::vector<std::string>{"2024 Q1 Jan", "2024 Q1 Feb", "2024 Q1 Mar"}));
    ASSERT_EQ(history_.Columns().size(), 17u);
    // Kept in a variable because Titles returns a new vector at each call, and the two iterators
    // below have to come from the same one.
    const std::vector<std::string> titles = Titles();
    EXPECT_EQ(Titles()[0], "ID");
    EXPECT_EQ(Titles()[1], "Title");
    EXPECT_TRUE(history_.Columns()[0].frozen);
    EXPECT_EQ(history_.Columns()[0].width, 50);
    EXPECT_EQ(history_.Columns()[1].width, 150);
    EXPECT_EQ(
        std::vector<std::string>(titles.begin() + 7, titles.begin() + 12),
        (std::vector<std::string>{"2024 Q1 Feb Debit (+)", "2024 Q1 Feb Credit (-)",
                                  "2024 Q1 Feb Start", "2024 Q1 Feb End", "2024 Q1 Feb Diff"}));
    EXPECT_TRUE(history_.Columns()[16].right);
    EXPECT_EQ(history_.SelectedIndex(), 1);
    // The difference columns: the selected period's light yellow, the others very light grey.
    EXPECT_EQ(history_.Colours(0, 6).background, palette::vlgray);
    EXPECT_EQ(history_.Colours(0, 11).background, palette::lyellow);
    EXPECT_EQ(history_.Colours(0, 16).background, palette::vlgray);
    EXPECT_EQ(history_.Colours(0, 10).background, std::nullopt);
}

TEST_F(PeriodHistoryTest, CellsAreTheStoredAmountsPerMethod) {
    // The expected line is read from the balance directly, so the test compares the table with its
    // source and not with fixed amounts.
    const BalancePost feb = [&] {
        for (const BalancePost& post : PeriodOf("2024 Q1 Feb").Balance.Posts) {
            if (post.ID == "700") return post;
        }
        return BalancePost{};
    }();
    struct Case {
        HistoryViewMethod method;
        int column;  // for the selected period, Feb
        double value;
    };
    // With one column per period, column 2 is January and 3 February. The single view has just
    // February's group, so 3 is its credit and 6 its difference; in the full view the credit is 2
    // + 5 + 1 = 8.
    for (const Case& c : std::vector<Case>{{HVM_Debit, 3, feb.Debit},
                                           {HVM_Credit, 3, feb.Credit},
                                           {HVM_Start, 3, feb.Start},
                                           {HVM_End, 3, feb.End},
                                           {HVM_Diff, 3, feb.End - feb.Start},
                                           {HVM_SinglePeriod, 3, feb.Credit},
                                           {HVM_SinglePeriod, 6, feb.End - feb.Start},
                                           {HVM_All, 8, feb.Credit}}) {
        history_.SetMethod(c.method);
        history_.View(&PeriodOf("2024 Q1 Feb"));
        EXPECT_DOUBLE_EQ(Amount("700", c.column), c.value) << c.method << " " << c.column;
    }
    // Shows that post 700 was really found, as an empty line would have a credit of zero, and
    // gives the red text below its negative amount.
    EXPECT_LT(feb.Credit, 0);
    history_.SetMethod(HVM_Credit);
    history_.View(&PeriodOf("2024 Q1 Feb"));
    EXPECT_EQ(history_.Colours(RowOf("700"), 3).text, palette::red);
    EXPECT_EQ(history_.Colours(RowOf("700"), 3).background, palette::lyellow);
    EXPECT_EQ(history_.Colours(RowOf("700"), 2).background, std::nullopt);
    EXPECT_EQ(history_.Colours(RowOf("700"), 1).text, std::nullopt);
    EXPECT_TRUE(history_.Value(RowOf("700"), 1) == data::Value(books_->PostByID("700")->Title));
}

TEST_F(PeriodHistoryTest, RowsArePostsInNaturalOrderWithZerosWhereABalanceLacksThem) {
    // Added to the stored balance by hand after the rebuild. The chart of accounts has no such
    // post, hence the title "?" further down.
    PeriodOf("2024 Q1 Mar").Balance.Posts.push_back({.ID = "999x", .Debit = 5, .End = 5});
    history_.SetMethod(HVM_Debit);
    history_.View(&PeriodOf("2024 Q1 Mar"));
    std::vector<std::string> ids;
    for (const HistoryRow& row : history_.Rows())
        ids.push_back(row.id);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), data::StringLT));
    const int row = RowOf("999x");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(history_.Value(row, 1) == data::Value(std::string("?")));
    EXPECT_TRUE(history_.Value(row, 2) == data::Value(0.0));  // Jan holds no such post
    EXPECT_TRUE(history_.Value(row, 4) == data::Value(5.0));
    EXPECT_EQ(history_.Colours(row, 2).text, std::nullopt);
    // Column 4 is March, which is also the selected period, so the positive amount is blue on
    // light yellow.
    EXPECT_EQ(history_.Colours(row, 4).text, palette::blue);
    EXPECT_EQ(history_.Colours(row, 4).background, palette::lyellow);
}

TEST_F(PeriodHistoryTest, ColumnsStayForTheSameChainUntilAMethodIsPicked) {
    history_.SetMethod(HVM_End);
    history_.View(&PeriodOf("2024 Q1 Jan"));
    EXPECT_TRUE(history_.ColumnsRebuilt());
    EXPECT_EQ(history_.SelectedIndex(), 0);
    // March belongs to the same chain as January, so the IDs are equal and just the selected index
    // moves, from 0 to 2.
    history_.View(&PeriodOf("2024 Q1 Mar"));
    EXPECT_FALSE(history_.ColumnsRebuilt());
    EXPECT_EQ(history_.SelectedIndex(), 2);
    // The same method again: the pick itself forces the rebuild, not a difference in the method.
    history_.SetMethod(HVM_End);
    history_.View(&PeriodOf("2024 Q1 Mar"));
    EXPECT_TRUE(history_.ColumnsRebuilt());
    history_.SetMethod(HVM_SinglePeriod);
    history_.View(&PeriodOf("2024 Q1 Mar"));
    EXPECT_EQ(history_.PeriodIDs(), std::vector<std::string>{"2024 Q1 Mar"});
    // Two fixed columns and one group of five. With a single period nothing is frozen.
    EXPECT_EQ(history_.Columns().size(), 7u);
    EXPECT_FALSE(history_.Columns()[0].frozen);
}

TEST_F(PeriodHistoryTest, ALoopOfThreePeriodsIsWarnedOnceAndCut) {
    auto loop = MakeBooks("Loop");
    // A names C before C exists, which closes the loop once the third period is added.
    AddPeriod(*loop, "2024 A", "2024 C", Utc(2024, 1, 1), UtcEnd(2024, 1, 31));
    AddPeriod(*loop, "2024 B", "2024 A", Utc(2024, 2, 1), UtcEnd(2024, 2, 29));
    AddPeriod(*loop, "2024 C", "2024 B", Utc(2024, 3, 1), UtcEnd(2024, 3, 31));
    history_.SetMethod(HVM_All);
    history_.View(loop->PeriodByID("2024 A"));
    EXPECT_EQ(history_.PeriodIDs().size(), 3u);
    EXPECT_EQ(asker_->Asked().size(), 1u);
    const std::vector<std::string> asked = asker_->Asked();
    ASSERT_EQ(asked.size(), 1u);
    // The walk back stops after its 1000 steps somewhere in the loop; the chain starts there.
    const std::string& note = asked[0];
    EXPECT_TRUE(note.starts_with(
        "Note: !Endless loop of periods detected (please resolve this now)\r\n2024 "))
        << note;
    const std::vector<std::string>& ids = history_.PeriodIDs();
    // Back from A the walk visits C, B, A in turn. 1000 steps are 333 rounds and one more, which
    // ends on C, and the text closes with the ID it began with.
    EXPECT_TRUE(note.ends_with(ids[0] + " -> " + ids[1] + " -> " + ids[2] + " -> " + ids[0]))
        << note;
    // Neither another member of the loop nor a new method brings the warning back, because the
    // history object remembers that it has warned.
    history_.View(loop->PeriodByID("2024 B"));
    history_.SetMethod(HVM_End);
    history_.View(loop->PeriodByID("2024 C"));
    EXPECT_EQ(asker_->Asked().size(), 1u);
}

TEST_F(PeriodHistoryTest, AChainLongerThanAThousandStartsAThousandBack) {
    auto books = MakeBooks("Long");
    std::string prev;
    // Makes 1006 periods, P0 to P1005, each naming the one before. They share the same day, so the
    // order in the table can come from PrevID alone.
    for (int k = 0; k <= 1005; ++k) {
        const std::string id = "2024 P" + std::to_string(k);
        AddPeriod(*books, id, prev, Utc(2024, 1, 1), UtcEnd(2024, 1, 1));
        prev = id;
    }
    history_.SetMethod(HVM_End);
    history_.View(books->PeriodByID("2024 P1005"));
    ASSERT_FALSE(history_.PeriodIDs().empty());
    // 1000 steps back from P1005 is P5. The walk forward starts there, which puts the selected
    // period at index 1000, and a long chain without a repeat raises no warning.
    EXPECT_EQ(history_.PeriodIDs().front(), "2024 P5");
    EXPECT_EQ(history_.SelectedIndex(), 1000);
    EXPECT_TRUE(asker_->Asked().empty());
}

TEST(HistoryMenuTest, EntriesInMenuOrderCarryTheirMethod) {
    std::vector<std::string> texts;
    for (const HistoryMenuEntry& entry : HistoryMenuEntries())
        texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Hide all", "View debit (+)", "View credit (-)",
                                               "View diff (+-)", "View start", "View end",
                                               "View single", "View all"}));
    // Pins the place where menu order and column order differ: in the menu the difference comes
    // before the start amount, in a group of columns it comes last.
    EXPECT_EQ(HistoryMenuEntries()[3].method, HVM_Diff);
    EXPECT_EQ(HistoryMenuEntries()[4].method, HVM_Start);
}

}  // namespace
}  // namespace kestrel
