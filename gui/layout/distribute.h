#pragma once
// Shares the space of one axis among items (the children of a box, the columns or rows of a grid)
// that each have a minimum, a maximum and a stretch factor, in three rounds: the items that hold a
// greedy non-spacer, then those that hold a greedy spacer, then the rest.
//
// Every item first gets its minimum. Within a round, the extra space (what is left beyond the
// minimums of every item still to be placed and the spacing between them) is shared by stretch
// factors. An item that would reach its maximum with its share (or whose maximum is not above its
// minimum) gets its maximum and drops out of the sharing, so that the others share what it cannot
// take; the rest take their parts in order, the last taking whatever is left, so no pixel is lost
// to rounding. A later round only gets what the earlier rounds left.

#include <span>

namespace gui {

struct ShareItem {
    int min = 0;
    int max = 0;
    int stretch = 1;  // at least 1
    int size = 0;     // the result
};

// `rounds` are the items of the three rounds, each in the order they take their parts. `space` is
// the extent to share, `spacingToPlace` the total spacing between the items that show, `spacing`
// the spacing that each item accounts for as it is placed.
void ShareSpace(std::span<ShareItem* const> rounds[3], int space, int spacingToPlace, int spacing);

}  // namespace gui
