/*
 * Wraps a Win32 image list whose pictures are sized for one DPI and hands out indexes into it.
 * Both ways of adding look the bitmap up by address first, so a repeated request gives the earlier
 * index and the list does not grow. Each way has its own map, so a bitmap added both ways takes
 * two places.
 */
#include "gui/graphics/imagelist.h"

#include <cmath>

#include "gui/graphics/font.h"

namespace gui {

data::Result<std::unique_ptr<ImageList>> NewImageList(gui::Size imageSize, Color maskColor) {
    return newImageList(imageSize, maskColor, ScreenDPI());
}

data::Result<std::unique_ptr<ImageList>> newImageList(gui::Size imageSize, Color maskColor,
                                                      int dpi) {
    // Truncates where ScaleInt would round: 15 at 120 DPI is 18.75 and gives 18.
    int w = static_cast<int>(std::trunc(imageSize.Width * dpi / 96.0));
    int h = static_cast<int>(std::trunc(imageSize.Height * dpi / 96.0));
    HIMAGELIST hIml = ::ImageList_Create(w, h, ILC_MASK | ILC_COLOR32, 8, 8);
    if (!hIml) return data::Fail("ImageList_Create failed");
    // The list is told the unscaled size, so ImageSize() does not depend on the DPI.
    return std::make_unique<ImageList>(hIml, maskColor, imageSize);
}

data::Result<int> ImageList::Add(const BitmapPtr& bitmap, const BitmapPtr& maskBitmap) {
    if (!bitmap) return data::Fail("no bitmap given");
    auto key = std::make_pair(static_cast<const gui::Bitmap*>(bitmap.get()),
                              static_cast<const gui::Bitmap*>(maskBitmap.get()));
    if (auto it = bitmapMaskedBitmap2Index_.find(key); it != bitmapMaskedBitmap2Index_.end())
        return it->second.second;
    int index =
        ::ImageList_Add(hIml_.get(), bitmap->Handle(), maskBitmap ? maskBitmap->Handle() : nullptr);
    if (index == -1) return data::Fail("ImageList_Add failed");
    // Recorded only after success, so a failed add is tried again on the next request.
    bitmapMaskedBitmap2Index_[key] = {{bitmap, maskBitmap}, index};
    return index;
}

data::Result<int> ImageList::AddMasked(const BitmapPtr& bitmap) {
    if (!bitmap) return data::Fail("no bitmap given");
    if (auto it = colorMaskedBitmap2Index_.find(bitmap.get()); it != colorMaskedBitmap2Index_.end())
        return it->second.second;
    int index = ::ImageList_AddMasked(hIml_.get(), bitmap->Handle(), maskColor_.value);
    if (index == -1) return data::Fail("ImageList_AddMasked failed");
    colorMaskedBitmap2Index_[bitmap.get()] = {bitmap, index};
    return index;
}

void ImageList::Dispose() {
    hIml_.reset();
}

}  // namespace gui
