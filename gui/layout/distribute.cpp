// The sharing of one axis among items in three rounds, with the shares that capped items cannot
// take going to the others.

#include "gui/layout/distribute.h"

#include <algorithm>
#include <vector>

namespace gui {

void ShareSpace(std::span<ShareItem* const> rounds[3], int space, int spacingToPlace, int spacing) {
    int minsToPlace = 0;
    for (int round = 0; round < 3; ++round) {
        for (const ShareItem* item : rounds[round])
            minsToPlace += item->min;
    }
    std::vector<char> capped;
    for (int round = 0; round < 3; ++round) {
        const std::span<ShareItem* const> items = rounds[round];

        // Which items end at their maximum: those that cannot grow, and those whose share of the
        // extra space would take them there. Their shares go to the others.
        capped.assign(items.size(), 0);
        int stretch = 0;
        int extra = space - minsToPlace - spacingToPlace;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i]->max <= items[i]->min) {
                capped[i] = 1;
            } else {
                stretch += items[i]->stretch;
            }
        }
        for (bool changed = true; changed && stretch > 0 && extra > 0;) {
            changed = false;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (capped[i]) continue;
                const ShareItem& item = *items[i];
                const int share =
                    static_cast<int>(static_cast<double>(extra) * item.stretch / stretch);
                if (share >= item.max - item.min) {
                    capped[i] = 1;
                    stretch -= item.stretch;
                    extra -= item.max - item.min;
                    changed = true;
                }
            }
        }

        // What the capped items still to come take beyond their minimums is not for the others.
        int reserved = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (capped[i]) reserved += std::max(items[i]->max - items[i]->min, 0);
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            ShareItem& item = *items[i];
            if (capped[i]) {
                item.size = std::max(item.max, item.min);
                reserved -= item.size - item.min;
            } else {
                const int excess = space - minsToPlace - spacingToPlace - reserved;
                const int share =
                    static_cast<int>(static_cast<double>(excess) * item.stretch / stretch);
                item.size = std::clamp(item.min + share, item.min, item.max);
                stretch -= item.stretch;
            }
            minsToPlace -= item.min;
            space -= item.size + spacing;
            spacingToPlace -= spacing;
        }
    }
}

}  // namespace gui
