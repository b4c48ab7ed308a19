/*
 * Loads the icon that AppIconResource names and turns a failed load into a null image.
 */
#include "kestrel/app/AppIcon.h"

#include "gui/graphics/icon.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

std::shared_ptr<gui::Image> AppIcon() {
    auto icon = gui::NewIconFromResourceId(AppIconResource());
    if (!icon) {
        return nullptr;
    }
    return *icon;
}

}  // namespace kestrel
