// The saved layout of a table: the record and its compact text, the 90-day life of entries of
// columns that are gone, the visibility rule and the order arrays of a restore.

#include "gui/itemviews/core/savedlayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

// Checks how a table's column layout is recorded, written as text, read back and turned into what
// a restore shows. RecordLayout fills or updates a state, EncodeLayout and DecodeLayout carry it
// to and from text, and the remaining functions work out visibility, order and sort column from
// plain arguments. Several tests share the three columns made here, all visible and 50 wide with
// only A frozen. Dates are passed in, so no result depends on the day the tests run.
std::vector<ColumnLayout> ABC() {
    return {{"A", "", 50, true, true}, {"B", "", 50, true, false}, {"C", "", 50, true, false}};
}

TEST(SavedLayout, RecordsSortOrderAndColumnsAsCompactJson) {
    tableViewState state;
    // The sort column goes in as a position and is stored by name: 1 becomes "B".
    RecordLayout(state, ABC(), 1, data::SortDescending, {"A", "C", "B"}, "2026-12-14");
    auto text = EncodeLayout(state);
    ASSERT_TRUE(text) << text.error().Message();
    EXPECT_EQ(*text,
              R"({"SortColumnName":"B","SortOrder":1,"ColumnDisplayOrder":["A","C","B"],)"
              R"("Columns":[{"Name":"A","Title":"","Width":50,"Visible":true,"Frozen":true,)"
              R"("LastSeenDate":"2026-12-14"},{"Name":"B","Title":"","Width":50,"Visible":true,)"
              R"("Frozen":false,"LastSeenDate":"2026-12-14"},{"Name":"C","Title":"","Width":50,)"
              R"("Visible":true,"Frozen":false,"LastSeenDate":"2026-12-14"}]})");

    // Reading into a fresh state shows that the text alone carries everything equality compares.
    tableViewState read;
    ASSERT_TRUE(DecodeLayout(*text, read));
    EXPECT_EQ(read, state);
}

TEST(SavedLayout, SavingRenewsEntriesInPlaceAndKeepsThoseOfGoneColumns) {
    tableViewState state;
    // B's old entry differs from the current column in width, visibility and date, so a renewal
    // shows in each.
    state.Columns = {{"Gone", "G", 80, true, false, "2026-01-01"}, {"B", "", 10, false, false, ""}};
    RecordLayout(state, ABC(), -1, data::SortAscending, {"A", "B", "C"}, "2026-12-14");
    EXPECT_EQ(state.SortColumnName, "");  // no sort column
    // Two old entries plus A and C, which had none and are appended in column order; B is renewed
    // where it stood.
    ASSERT_EQ(state.Columns.size(), 4u);
    EXPECT_EQ(state.Columns[0].LastSeenDate, "2026-01-01");
    EXPECT_EQ(state.Columns[1].Name, "B");
    EXPECT_EQ(state.Columns[1].Width, 50);
    EXPECT_EQ(state.Columns[1].LastSeenDate, "2026-12-14");
    EXPECT_EQ(state.Columns[2].Name, "A");
    EXPECT_EQ(state.Columns[3].Name, "C");
}

TEST(SavedLayout, TextThatIsNoRecordChangesNothing) {
    tableViewState state;
    RecordLayout(state, ABC(), 0, data::SortAscending, {"A", "B", "C"}, "2026-12-14");
    const tableViewState before = state;
    // The second text is valid JSON with a wrongly typed SortOrder before a good SortColumnName.
    // The state sorts by "A", so a decode that kept part of it would show up as "C".
    for (const char* text : {"not json", R"({"SortOrder":"x","SortColumnName":"C"})", "{"}) {
        EXPECT_FALSE(DecodeLayout(text, state)) << text;
        EXPECT_EQ(state, before) << text;
    }
    ASSERT_TRUE(DecodeLayout(R"({"SortColumnName":"C"})", state));  // present keys replace
    EXPECT_EQ(state.SortColumnName, "C");
    // The text has no Columns key, so the recorded entries stay.
    EXPECT_EQ(state.Columns, before.Columns);
}

TEST(SavedLayout, EntriesOfGoneColumnsLiveNinetyDays) {
    // "Here" has the oldest date but is a current column, so its age must not count.
    const std::vector<tableViewColumnState> entries = {
        {"Gone", "", 50, true, false, "2026-01-01"},
        {"Here", "", 50, true, false, "2025-01-01"},
        {"Undated", "", 50, true, false, ""},
        {"Garbled", "", 50, true, false, "01/01/2026"},
    };
    const std::vector<std::string> current = {"Here"};
    const data::Time lastSeen = data::Time::Date(2026, 1, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
    const auto names = [](const std::vector<tableViewColumnState>& kept) {
        std::vector<std::string> out;
        for (const auto& e : kept)
            out.push_back(e.Name);
        return out;
    };

    // 89 days after 1 January is 31 March, still within the limit; 91 days is 2 April, past it.
    const auto at89 = KeptColumnStates(entries, current, lastSeen.AddDate(0, 0, 89));
    EXPECT_EQ(names(at89), (std::vector<std::string>{"Gone", "Here", "Undated", "Garbled"}));
    EXPECT_EQ(at89[3].LastSeenDate, "");  // an unreadable date is cleared, the entry kept

    const auto at91 = KeptColumnStates(entries, current, lastSeen.AddDate(0, 0, 91));
    EXPECT_EQ(names(at91), (std::vector<std::string>{"Here", "Undated", "Garbled"}));

    // The next save no longer writes the dropped entry.
    tableViewState state;
    state.Columns = at91;
    // RecordLayout itself keeps entries of columns that are gone, so "Gone" is missing from the
    // text only because KeptColumnStates dropped it first.
    RecordLayout(state, std::vector<ColumnLayout>{{"Here", "", 50, true, false}}, 0,
                 data::SortAscending, {"Here"}, "2026-04-02");
    auto text = EncodeLayout(state);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("Gone"), std::string::npos);
}

TEST(SavedLayout, VisibilityRule) {
    struct Case {
        bool now, inOrder, stored, want;
    };
    // A column hidden now stays hidden. A visible one named in the stored order stays visible
    // whatever its stored flag; one not named there follows the flag.
    for (const Case& c : std::vector<Case>{{true, true, false, true},
                                           {true, false, true, true},
                                           {true, false, false, false},
                                           {false, true, true, false}}) {
        EXPECT_EQ(RestoredVisible(c.now, c.inOrder, c.stored), c.want)
            << c.now << c.inOrder << c.stored;
    }
}

TEST(SavedLayout, OrderArraysFromTheStoredOrder) {
    struct Case {
        const char* what;
        std::vector<ColumnLayout> visible;
        std::vector<std::string> stored;
        // Entry k is the index, within its own part, of the column that goes to place k. With B
        // and C as the normal columns, the stored order A, C, B gives {1, 0}.
        std::vector<int> frozen, normal;
    };
    const std::vector<Case> cases = {
        {"as saved", ABC(), {"A", "C", "B"}, {0}, {1, 0}},
        // A frozen since the save: the stored order mixes the parts; each part still gets a
        // permutation of its own columns.
        {"frozen since", ABC(), {"C", "A", "B"}, {0}, {1, 0}},
        {"new column after the stored ones",
         {{"A", "", 50, true, false}, {"N", "", 50, true, false}, {"B", "", 50, true, false}},
         {"B", "A"},
         {},
         {2, 0, 1}},
        {"names no longer shown are skipped",
         {{"A", "", 50, true, true}, {"B", "", 50, true, true}},
         {"X", "B", "B", "A"},
         {1, 0},
         {}},
    };
    for (const Case& c : cases) {
        const OrderArrays arrays = RestoredOrderArrays(c.visible, c.stored);
        EXPECT_EQ(arrays.frozen, c.frozen) << c.what;
        EXPECT_EQ(arrays.normal, c.normal) << c.what;
    }
}

TEST(SavedLayout, SortColumnByStoredName) {
    std::vector<ColumnLayout> columns = ABC();
    EXPECT_EQ(RestoredSortColumn(columns, "C"), 2);
    EXPECT_EQ(RestoredSortColumn(columns, "Gone"), std::nullopt);
    columns[0].visible = false;  // two visible columns: position 2 lies beyond them
    EXPECT_EQ(RestoredSortColumn(columns, "C"), std::nullopt);
}

TEST(SavedLayout, LayoutDateIsTheLocalDate) {
    // At 23:59, a conversion to UTC would already give 6 March in a zone west of it. Month and day
    // are padded to two digits.
    EXPECT_EQ(LayoutDate(data::Time::Date(2026, 3, 5, 23, 59)), "2026-03-05");
}

}  // namespace
}  // namespace gui
