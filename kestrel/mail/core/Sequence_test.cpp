/*
 * Checks the range and list operations against small values worked out by hand. The list edits run
 * from a table that compares each result twice, as the edit left it and again after a joining
 * sort; the other tests call the operations directly, and the single-range test carries one range
 * through successive changes, so its steps depend on their order.
 */
#include "kestrel/mail/core/Sequence.h"

#include <gtest/gtest.h>

namespace kestrel::mail {
namespace {

using List = Sequences;

TEST(Sequences, AddRemoveAndSortFollowTheListOrder) {
    struct Case {
        List start;
        // Zero can mean "none" because message numbers start at 1.
        std::int64_t add;  // 0: none
        std::int64_t remove;
        List expected;
        List joined;
    };
    const Case cases[] = {
        {{}, 7, 0, {{7, 7}}, {{7, 7}}},
        {{{3, 5}, {1, 1}}, 2, 0, {{2, 5}, {1, 1}}, {{1, 5}}},
        {{{1, 3}, {5, 7}}, 4, 0, {{1, 4}, {5, 7}}, {{1, 7}}},
        {{{5, 5}}, 0, 5, {}, {}},
        {{{1, 5}}, 0, 3, {{1, 2}, {4, 5}}, {{1, 2}, {4, 5}}},
        {{{1, 5}}, 0, 9, {{1, 5}}, {{1, 5}}},
    };
    for (const Case& c : cases) {
        List list = c.start;
        if (c.add) list.Add(c.add);
        if (c.remove) list.Remove(c.remove);
        // Compared before the sort, as the equality of lists depends on the order and the split of
        // the ranges.
        EXPECT_EQ(list, c.expected);
        list.Sort(true);
        EXPECT_EQ(list, c.joined);
    }
    // Touching ranges stay two when Sort is told not to join.
    List apart{{1, 4}, {5, 7}};
    apart.Sort(false);
    EXPECT_EQ(apart.Count(), 2u);
}

TEST(Sequences, MeasuresTakesAndFindsGaps) {
    EXPECT_TRUE((List{{1, 0}}).IsEmpty());
    EXPECT_TRUE(List{}.IsEmpty());
    // The range 5..4 is empty and adds nothing to the length.
    EXPECT_EQ((List{{1, 3}, {5, 4}}).Len(), 3);
    EXPECT_EQ(List{}.Start(), 1);
    EXPECT_EQ(List{}.End(), 0);
    EXPECT_TRUE(List{}.Span().IsEmpty());
    const List two{{1, 3}, {10, 12}};
    EXPECT_EQ(two.LastN(4), (List{{3, 3}, {10, 12}}));
    EXPECT_EQ(two.FirstN(4), (List{{1, 3}, {10, 10}}));
    const List parts{{5, 7}, {8, 9}, {15, 16}};
    EXPECT_EQ(parts.Gaps({1, 20}), (List{{1, 4}, {10, 14}, {17, 20}}));
    EXPECT_EQ(List{}.Gaps({1, 20}), (List{{1, 20}}));
    EXPECT_EQ((List{{1, 20}}).Gaps({1, 20}), List{});
    EXPECT_TRUE(two.Excluding(two).IsEmpty());
    EXPECT_EQ(two.Including(List{}), two);
    EXPECT_EQ(two.IMAP(), "1:3,10:12");
}

TEST(Sequence, RangeOperations) {
    Sequence range{3, 3};
    // Leaves 3..2, so the next Add has to start afresh at 9..9 instead of widening.
    range.Remove(3);
    EXPECT_TRUE(range.IsEmpty());
    range.Add(9);
    EXPECT_EQ(range, (Sequence{9, 9}));
    range.Add(5);
    EXPECT_EQ(range, (Sequence{5, 9}));
    range.Remove(7);  // inside: the caller's mistake, nothing changes
    EXPECT_EQ(range, (Sequence{5, 9}));
    EXPECT_EQ(range.FirstN(2), (Sequence{5, 6}));
    EXPECT_EQ(range.LastN(9), range);
    EXPECT_TRUE(range.LastN(0).IsEmpty());
    EXPECT_EQ(range.Values(), (std::vector<std::int64_t>{5, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace kestrel::mail
