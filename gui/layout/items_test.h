#pragma once
// Layout items of the layout tests: a fixed item of a given size, and no margins.

#include "gui/layout/geometry.h"
#include "gui/layout/layoutitem.h"

namespace gui::testing {

inline constexpr Margins kNoMargins{0, 0, 0, 0};

// An item that neither grows nor shrinks: its minimum is its preferred size.
inline LayoutItem Fixed(int width, int height = 20) {
    LayoutItem item;
    item.minSize = {width, height};
    item.sizeHint = {width, height};
    return item;
}

}  // namespace gui::testing
