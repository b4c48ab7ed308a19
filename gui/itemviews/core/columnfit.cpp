/*
 * Adds up the other columns from left to right while they fit beside the fill column's floor and
 * stops at the first that doesn't, even if a narrower one follows.
 */
#include "gui/itemviews/core/columnfit.h"

#include <algorithm>

namespace gui {

int FillColumnWidth(std::span<const int> widths, int fill, int floor, int available) {
    const int count = static_cast<int>(widths.size());
    if (fill < 0 || fill >= count) return 0;
    if (available <= 0) return widths[fill];
    floor = std::max(floor, 0);
    int used = 0;
    for (int i = 0; i < count; ++i) {
        if (i == fill) continue;
        // With a floor of 100 and 319 available, 50 and 80 fit (230), another 100 doesn't (330),
        // and the fill column gets 319 - 130 = 189.
        if (floor + used + widths[i] > available) {
            if (i < fill) return widths[fill];
            break;
        }
        used += widths[i];
    }
    return std::max(floor, available - used);
}

}  // namespace gui
