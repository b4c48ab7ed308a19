// Which children take part in a layout: spacers always, others when shown or keeping their
// space, and of those only the ones that have a size hint or some layout flag.

#include "gui/layout/layoutitem.h"

namespace gui {

bool ShouldLayout(const LayoutItem& item) {
    return item.spacer || item.visible || item.alwaysConsumeSpace;
}

bool TakesPartInLayout(const LayoutItem& item) {
    if (!ShouldLayout(item)) return false;
    return !(item.sizeHint.Width == 0 && item.sizeHint.Height == 0 && item.flags == 0);
}

}  // namespace gui
