#include "gui/layout/layoutitem.h"

namespace gui {

bool ShouldLayout(const LayoutItem& item) {
    return item.spacer || item.visible || item.alwaysConsumeSpace;
}

bool TakesPartInLayout(const LayoutItem& item) {
    if (!ShouldLayout(item)) return false;
    return !(item.sizeHint.width == 0 && item.sizeHint.height == 0 && item.flags == 0);
}

}  // namespace gui
