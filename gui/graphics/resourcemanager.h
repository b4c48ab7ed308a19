#pragma once
// The pictures of the program by name: a file path (absolute, or relative to the folder the
// program started in) or a resource of the program. Icons and small bitmaps are cached for the
// whole run and belong to the cache.

#include <map>
#include <memory>
#include <string>

#include "gui/graphics/bitmap.h"
#include "gui/graphics/icon.h"

namespace gui {

class ResourceManager {
  public:
    explicit ResourceManager(std::string rootDirPath) : rootDirPath_(std::move(rootDirPath)) {}

    const std::string& RootDirPath() const { return rootDirPath_; }
    // A file, a named resource or, for a decimal name, a numbered resource. Bitmaps of at most
    // 10000 pixels are cached under the name; a larger one is made anew on every request.
    data::Result<BitmapPtr> Bitmap(const std::string& name);
    data::Result<IconPtr> Icon(const std::string& name);
    // The icon, else the bitmap.
    data::Result<std::shared_ptr<gui::Image>> Image(const std::string& name);

  private:
    data::Error notFound(const char* kind, const std::string& name) const;
    std::string joined(const std::string& name) const;

    std::string rootDirPath_;
    std::map<std::string, BitmapPtr> bitmaps_;
    std::map<std::string, IconPtr> icons_;
};

// The one resource manager, rooted at the working directory of the program's start.
ResourceManager& Resources();

// Whether a name counts as an absolute path: longer than two characters, ':' second and an ASCII
// letter or '_' first.
bool isAbsoluteResourcePath(const std::string& name);

}  // namespace gui
