#include "kestrel/shell/ResourceIcons.h"

#include <string>

#include "kestrel/shell/core/Resource.h"

namespace kestrel {
namespace {

IconCache<gui::Bitmap>& Icons() {
    // Loaded straight from the file: the cache's lock covers the load, which the toolkit's
    // resource manager, made for the GUI thread, would not.
    static IconCache<gui::Bitmap> icons([](std::string_view name) -> gui::BitmapPtr {
        auto bitmap = gui::NewBitmapFromFile(ResourceIconFile(name));
        return bitmap ? *bitmap : nullptr;
    });
    return icons;
}

}  // namespace

gui::BitmapPtr ResourceIcon(std::string_view name) {
    return Icons().Icon(name);
}

gui::BitmapPtr ProgramIcon(std::string_view) {
    return ResourceIcon("display");
}

}  // namespace kestrel
