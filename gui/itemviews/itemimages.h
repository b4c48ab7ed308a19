#pragma once
// The image list of an item view: the images of its rows or nodes, each added once. A text image
// names a resource image, or else a file whose shell icon is shown from the system's small-icon
// list (which the view never destroys); an image object goes into a list of the view's own, sized
// as the system's small icon at the view's DPI.

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/Error.h"
#include "gui/core/property.h"
#include "gui/graphics/image.h"

namespace gui {

// The list for a first image: (handle, whether it is the system list). "ImageList_Create failed".
data::Result<std::pair<HIMAGELIST, bool>> imageListForImage(const PropertyValue& image, int dpi);

// Image-to-index caches of one list.
struct ImageIndexCaches {
    std::map<const Image*, std::pair<std::shared_ptr<Image>, int>> imageUintptr2Index;
    std::map<std::string, int> filePath2IconIndex;
};

// The image's index in the list, adding it on first use (own list) or looking the file's icon up
// once (system list); -1 when it has none there.
int imageIndexMaybeAdd(const PropertyValue& image, HIMAGELIST hIml, bool isSysIml,
                       ImageIndexCaches& caches, int dpi);

// An item view's list with its caches; an own list is destroyed with it.
class ItemImageList {
  public:
    ItemImageList() = default;
    ItemImageList(const ItemImageList&) = delete;
    ItemImageList& operator=(const ItemImageList&) = delete;
    ~ItemImageList() { Dispose(); }

    HIMAGELIST Handle() const { return hIml_; }
    bool IsSystemList() const { return isSysIml_; }
    // The image's index, making the list for the first image (`installed` tells the view to give
    // the new list to its control); -1 for no image or one the list cannot take.
    int IndexOf(const PropertyValue& image, int dpi,
                const std::function<void(HIMAGELIST)>& install);
    void Dispose();

  private:
    HIMAGELIST hIml_ = nullptr;
    bool isSysIml_ = false;
    ImageIndexCaches caches_;
};

}  // namespace gui
