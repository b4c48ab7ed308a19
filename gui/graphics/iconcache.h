#pragma once
// Images scaled once per DPI: the bitmaps that menus, tool bars and buttons draw, and the icons of
// forms. What the cache makes lives for the whole run.

#include <map>
#include <memory>

#include "gui/graphics/bitmap.h"
#include "gui/graphics/icon.h"

namespace gui {

class IconCache {
  public:
    // Null for a null image (and no error).
    data::Result<BitmapPtr> Bitmap(const std::shared_ptr<Image>& image, int dpi);
    data::Result<IconPtr> Icon(const std::shared_ptr<Image>& image, int dpi);

  private:
    template <class T>
    struct Entry {
        std::weak_ptr<Image> source;  // an entry whose image is gone is made again
        std::shared_ptr<T> made;
    };
    std::map<std::pair<const Image*, int>, Entry<gui::Bitmap>> imageAndDPI2Bitmap_;
    std::map<std::pair<const Image*, int>, Entry<gui::Icon>> imageAndDPI2Icon_;
};

IconCache& iconCache();

}  // namespace gui
