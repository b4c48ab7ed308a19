#pragma once
// Win32 image lists of the tool bar and the tab widget: each bitmap (and mask) is added once.

#include <windows.h>

#include <commctrl.h>

#include <map>

#include "gui/graphics/bitmap.h"
#include "gui/graphics/color.h"
#include "win/handles.h"

namespace gui {

class ImageList {
  public:
    ImageList(HIMAGELIST hIml, Color maskColor, gui::Size imageSize96dpi)
        : hIml_(hIml), maskColor_(maskColor), imageSize96dpi_(imageSize96dpi) {}
    ~ImageList() { Dispose(); }
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    HIMAGELIST Handle() const { return hIml_.get(); }
    Color MaskColor() const { return maskColor_; }
    gui::Size ImageSize() const { return imageSize96dpi_; }
    // The index of the bitmap, adding it on first use. "no bitmap given".
    data::Result<int> Add(const BitmapPtr& bitmap, const BitmapPtr& maskBitmap);
    data::Result<int> AddMasked(const BitmapPtr& bitmap);
    void Dispose();

  private:
    win::ImageList hIml_;
    Color maskColor_;
    gui::Size imageSize96dpi_;
    // The bitmaps are kept so their addresses cannot be reused by other bitmaps.
    std::map<const gui::Bitmap*, std::pair<BitmapPtr, int>> colorMaskedBitmap2Index_;
    std::map<std::pair<const gui::Bitmap*, const gui::Bitmap*>,
             std::pair<std::pair<BitmapPtr, BitmapPtr>, int>>
        bitmapMaskedBitmap2Index_;
};

// Images of imageSize (1/96 inch) at the screen DPI, or at a given DPI.
data::Result<std::unique_ptr<ImageList>> NewImageList(gui::Size imageSize, Color maskColor);
data::Result<std::unique_ptr<ImageList>> newImageList(gui::Size imageSize, Color maskColor,
                                                      int dpi);

}  // namespace gui
