#pragma once
// The arithmetic of a flow layout: children placed like words of a text, left to right in rows that
// wrap at the container's width.
//
// A child joins the current row while its minimum width (plus one spacing when the row already has
// a child) still fits in what is left of the row; otherwise the row is closed and the child starts
// the next one. A child wider than the whole row stands alone in its row. Each row is then laid out
// as a horizontal box of its own, so stretch factors, greedy children and alignment work inside a
// row as they do in a box, and rows are stacked top to bottom, each as high as its tallest child
// needs at the width it got. The top margin belongs to the first row, the bottom margin to the
// last.

#include <cstddef>
#include <span>
#include <vector>

#include "gui/layout/geometry.h"
#include "gui/layout/layoutitem.h"

namespace gui {

// One row.
struct FlowRow {
    std::vector<std::size_t> items;  // indices into the children
    int spaceLeft = 0;               // width still free in the row; negative when overfull
    int minHeight = 0;  // tallest minimum of its items, with the top margin in the first row and
                        // the bottom margin in the last
};

// A flow layout is shrinkable, growable and greedy both ways, whatever its children.
inline constexpr LayoutFlags FlowLayoutFlags =
    ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert | GreedyHorz | GreedyVert;

// The rows for a container `width` pixels wide; children that are not to be laid out are skipped.
std::vector<FlowRow> FlowRowsForWidth(std::span<const LayoutItem> children, int width,
                                      const Margins& margins, int spacing);

// The bounds of the children laid out in the client area `client`, row by row, in child order.
std::vector<ItemBounds> FlowLayoutItems(std::span<const LayoutItem> children, Alignment2D alignment,
                                        const Rectangle& client, const Margins& margins,
                                        int spacing);

// The smallest size the layout needs at the width of `size` (its height is not used): the widest
// row's minimum and the rows' heights with the spacing between them, plus the margins.
Size FlowLayoutMinSizeForSize(std::span<const LayoutItem> children, Alignment2D alignment,
                              const Size& size, const Margins& margins, int spacing);

}  // namespace gui
