#pragma once
// What the layouts need to know of one child: its measurements in pixels, its layout flags, its
// alignment and stretch factor, and whether it takes part at all. The widget side fills one record
// per child before a computation; the computations never ask a window anything.
//
// A child takes part in a layout when it is a spacer, when it is visible, or when it is hidden but
// keeps its space; of those, a child that has neither a size hint nor any layout flag is left out.

#include <algorithm>
#include <cstddef>
#include <functional>

#include "gui/layout/geometry.h"

namespace gui {

struct LayoutItem {
    Size minSize;   // the effective minimum size
    Size maxSize;   // the maximum size; 0 in a dimension means none
    Size sizeHint;  // the preferred size
    LayoutFlags flags = 0;
    Alignment2D alignment = AlignHVDefault;  // AlignHVDefault takes the layout's alignment
    int stretch = 1;                         // box and flow layouts; 0 or less counts as 1
    bool visible = true;
    bool alwaysConsumeSpace = false;  // keeps its space while hidden
    bool spacer = false;
    bool greedyLocallyOnly = false;  // a spacer whose greed stays inside its own layout
    bool splitterHandle = false;     // never counted in the flags of a layout
    // The height the child needs at a given width, for children whose height depends on their
    // width (wrapped text, nested layouts); empty for the others.
    std::function<int(int)> heightForWidth;
};

// Whether the child is to be laid out: spacers always, others when visible or keeping their space.
bool ShouldLayout(const LayoutItem& item);

// Whether the child gets a place in a layout pass: ShouldLayout, and a size hint or some flag.
bool TakesPartInLayout(const LayoutItem& item);

// The stretch factor to compute with: at least 1.
inline int EffectiveStretch(const LayoutItem& item) {
    return item.stretch > 0 ? item.stretch : 1;
}

// The height for a width when the child answers it, else its minimum height.
inline int MinHeightForWidth(const LayoutItem& item, int width) {
    return item.heightForWidth ? item.heightForWidth(width) : item.minSize.Height;
}

// The size a child keeps across the room it is given when it does not fill it: its size hint, but
// never less than its minimum size (a widget asked to be 40 high is not placed 22 high).
inline Size PreferredSize(const LayoutItem& item) {
    return {std::max(item.sizeHint.Width, item.minSize.Width),
            std::max(item.sizeHint.Height, item.minSize.Height)};
}

// One computed place: the index of the child in the list given to the computation, and its bounds
// in pixels of the container's client area.
struct ItemBounds {
    std::size_t index = 0;
    Rectangle bounds;
    bool operator==(const ItemBounds&) const = default;
};

}  // namespace gui
