#pragma once
// The arithmetic of a box layout: children in one row (horizontal) or one column (vertical).
//
// Along the orientation (the primary axis) every child gets at least its minimum; the space that is
// left is shared by stretch factors in three rounds: first among greedy children, then among greedy
// spacers, then among the rest, each child never above its maximum. Within a round each child takes
// its stretch share of what is left, so the last child of a round takes the remainder and no pixel
// is lost to rounding. Across the orientation a child fills the space when it can grow that way,
// else it keeps its size hint. Space that no child takes is spread around the children by their
// alignment: gaps after each child (near), before each (far), or half gaps on both sides (centred).

#include <cstddef>
#include <span>
#include <vector>

#include "gui/layout/geometry.h"
#include "gui/layout/layoutitem.h"

namespace gui {

// The flags of a box layout with these children. No children at all: shrinkable and growable both
// ways. Otherwise the flags of the children that count (not splitter handles, to be laid out, not
// spacers greedy only in their own layout) ORed together, always growable along the orientation,
// and shrinkable across it only when every counted child is.
LayoutFlags BoxLayoutFlags(Orientation orientation, std::span<const LayoutItem> children);

// The bounds of the children that take part in the layout (TakesPartInLayout), in child order,
// within `bounds`, inside `margins`, with `spacing` between neighbours (all in pixels).
std::vector<ItemBounds> BoxLayoutItems(std::span<const LayoutItem> children,
                                       Orientation orientation, Alignment2D alignment,
                                       const Rectangle& bounds, const Margins& margins,
                                       int spacing);

// The same for exactly the children at `indices` (in that order), without selecting them first.
std::vector<ItemBounds> BoxLayoutItemsOf(std::span<const LayoutItem> children,
                                         std::span<const std::size_t> indices,
                                         Orientation orientation, Alignment2D alignment,
                                         const Rectangle& bounds, const Margins& margins,
                                         int spacing);

// The smallest size the layout needs when it is given `size`: the margins, the children's minimums
// along the orientation (heights at the width each child gets, for children that answer it) with
// the spacing between them, and the largest minimum across. Never negative.
Size BoxLayoutMinSizeForSize(std::span<const LayoutItem> children, Orientation orientation,
                             Alignment2D alignment, const Size& size, const Margins& margins,
                             int spacing);

}  // namespace gui
