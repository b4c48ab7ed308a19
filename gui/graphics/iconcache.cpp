/*
 * Turns images into bitmaps and icons for one DPI and keeps each result under the image's address
 * and the DPI. The weak reference stored beside a result tells whether that address still belongs
 * to the same image, so a new image at a reused address gets a result of its own.
 */
#include "gui/graphics/iconcache.h"

namespace gui {

IconCache& iconCache() {
    static IconCache cache;
    return cache;
}

data::Result<BitmapPtr> IconCache::Bitmap(const std::shared_ptr<Image>& image, int dpi) {
    if (!image) return BitmapPtr();
    auto key = std::make_pair(static_cast<const Image*>(image.get()), dpi);
    if (auto it = imageAndDPI2Bitmap_.find(key);
        it != imageAndDPI2Bitmap_.end() && !it->second.source.expired())
        return it->second.made;
    auto bmp = NewBitmapFromImageWithSize(*image, ScaleSize(image->Size(), dpi / 96.0));
    if (!bmp) return bmp;
    imageAndDPI2Bitmap_[key] = {image, *bmp};
    return bmp;
}

data::Result<IconPtr> IconCache::Icon(const std::shared_ptr<Image>& image, int dpi) {
    if (!image) return IconPtr();
    auto key = std::make_pair(static_cast<const Image*>(image.get()), dpi);
    if (auto it = imageAndDPI2Icon_.find(key);
        it != imageAndDPI2Icon_.end() && !it->second.source.expired())
        return it->second.made;
    // An icon that loads at this DPI serves as its own result. Its entry then holds the source
    // strongly and does not expire.
    if (auto icon = std::dynamic_pointer_cast<gui::Icon>(image); icon && icon->handleForDPI(dpi)) {
        imageAndDPI2Icon_[key] = {image, icon};
        return icon;
    }
    auto made = newIconFromImageForDPI(*image, dpi);
    if (!made) return made;
    imageAndDPI2Icon_[key] = {image, *made};
    return made;
}

}  // namespace gui
