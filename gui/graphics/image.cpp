/*
 * Picks the image class from the ending of the file name and passes on the loader's result as a
 * shared Image, or its error unchanged.
 */
#include "gui/graphics/image.h"

#include "gui/graphics/bitmap.h"
#include "gui/graphics/icon.h"
#include "gui/graphics/metafile.h"

namespace gui {

data::Result<std::shared_ptr<Image>> NewImageFromFile(const std::string& filePath) {
    if (filePath.ends_with(".ico")) {
        auto icon = NewIconFromFile(filePath);
        if (!icon) return std::unexpected(icon.error());
        return std::shared_ptr<Image>(*icon);
    }
    if (filePath.ends_with(".emf")) {
        auto mf = NewMetafileFromFile(filePath);
        if (!mf) return std::unexpected(mf.error());
        // This loader gives a unique_ptr, so ownership has to be moved into the shared pointer.
        return std::shared_ptr<Image>(std::move(*mf));
    }
    auto bmp = NewBitmapFromFile(filePath);
    if (!bmp) return std::unexpected(bmp.error());
    return std::shared_ptr<Image>(*bmp);
}

}  // namespace gui
