// The current row after a model's insertions and removals, and the selection a request leaves.

#include "gui/itemviews/core/rowevents.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

// Removing rows 2..4 takes three rows away, so row 6 becomes 3 and row 5 becomes 2. Both ends of
// the range count as removed, and having no current row stays that way.
TEST(RowEvents, CurrentRowAfterRowsRemoved) {
    struct Case {
        int current, from, to, want;
    };
    for (const Case& c : std::vector<Case>{{6, 2, 4, 3},
                                           {3, 2, 4, -1},
                                           {2, 2, 4, -1},
                                           {4, 2, 4, -1},
                                           {1, 2, 4, 1},
                                           {5, 2, 4, 2},
                                           {-1, 0, 0, -1},
                                           {0, 0, 0, -1},
                                           {1, 0, 0, 0}}) {
        // The message names the row and the range, since the cases share one assertion.
        EXPECT_EQ(CurrentRowAfterRowsRemoved(c.current, c.from, c.to), c.want)
            << c.current << " after removing " << c.from << ".." << c.to;
    }
}

// Rows inserted exactly at the current row push it down: with 2..3 inserted, row 2 becomes 4,
// while row 1 before them stays.
TEST(RowEvents, CurrentRowAfterRowsInserted) {
    struct Case {
        int current, from, to, want;
    };
    for (const Case& c : std::vector<Case>{{2, 2, 3, 4},
                                           {1, 2, 3, 1},
                                           {5, 2, 3, 7},
                                           {4, 4, 4, 5},  // one row appended at the current row
                                           {-1, 0, 3, -1}}) {
        EXPECT_EQ(CurrentRowAfterRowsInserted(c.current, c.from, c.to), c.want)
            << c.current << " after inserting " << c.from << ".." << c.to;
    }
    EXPECT_EQ(CurrentRowAfterRowsReset(), -1);
}

// The count matters only for -1. The request 3, 1, 3 comes back as it is, although the count of 2
// is smaller than its entries, and an empty request selects nothing.
TEST(RowEvents, SelectionKeepsTheRequestOrEveryRowForMinusOne) {
    const int request[] = {3, 1, 3};
    EXPECT_EQ(SelectedIndexesAfterRequest(request, 2), (std::vector<int>{3, 1, 3}));
    const int all[] = {-1};
    EXPECT_EQ(SelectedIndexesAfterRequest(all, 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(SelectedIndexesAfterRequest({}, 4).empty());
}

// The calls run on one object, so each step also checks that the one before left it ready for a
// new selection.
TEST(RowEvents, DelayedCurrentIndexPublishesOnceAfterTheLastSelection) {
    DelayedCurrentIndex delayed;
    EXPECT_FALSE(delayed.Expired());  // a stray timer publishes nothing
    delayed.Selected();
    // The second selection stands for a restarted delay: two selections still lead to a single
    // publication.
    delayed.Selected();
    EXPECT_TRUE(delayed.Pending());
    EXPECT_TRUE(delayed.Expired());
    EXPECT_FALSE(delayed.Pending());

    delayed.Selected();
    delayed.Activated();  // the double click published at once
    // The expiry also clears the cancellation, so it doesn't carry over to the next selection.
    EXPECT_FALSE(delayed.Expired());

    delayed.Selected();  // a new selection is no longer void
    EXPECT_TRUE(delayed.Expired());
}

}  // namespace
}  // namespace gui
