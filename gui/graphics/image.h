#pragma once
// Drawable images: bitmaps, icons and metafiles. Two images are the same image when they are the
// same object; the caches key on identity.

#include <windows.h>

#include <memory>
#include <string>

#include "data/Error.h"
#include "gui/graphics/rectangle.h"

namespace gui {

class Image {
  public:
    virtual ~Image() = default;
    virtual void Dispose() = 0;
    // Bitmaps and metafiles in pixels, icons in 1/96 inch.
    virtual gui::Size Size() const = 0;
    // Draw at a location or into bounds, in pixels of the device context.
    virtual data::Status draw(HDC hdc, gui::Point location) = 0;
    virtual data::Status drawStretched(HDC hdc, gui::Rectangle bounds) = 0;
};

// "x.ico" gives an icon, "x.emf" a metafile (both compared case-sensitively), anything else a
// bitmap decoded by GDI+.
data::Result<std::shared_ptr<Image>> NewImageFromFile(const std::string& filePath);

}  // namespace gui
