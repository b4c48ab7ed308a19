#pragma once
// The program's icons: every icon name becomes a file in the "Resource" folder beside the
// program, and a bitmap through the icon cache, which searches the disk once per name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/ToolBox.h"
#include "kestrel/common/core/ProgramFolder.h"

namespace kestrel {

class KestrelSettings;

// The file of an icon: the first of ".bmp", ".png", ".jpg" and ".gif" beside each other in
// "Resource\icon" that exists, else the ".gif" path.
std::string ResourceIconFile(std::string_view name);
// The icon of money: "dollar" with the settings' dollar unit, else "euro".
const char* MoneyIcon(KestrelSettings& settings);

// Icons by name, each looked up once per program folder: a name whose lookup found nothing keeps
// that answer too. The folder is set once in the program; between tests it changes, and a name
// missing from one folder may be in the next. Callable from any thread; the lock is held while an
// icon loads.
template <class Bitmap>
class IconCache {
  public:
    // Loads the icon of a name, or gives null.
    using Lookup = std::function<std::shared_ptr<Bitmap>(std::string_view name)>;
    explicit IconCache(Lookup lookup) : lookup_(std::move(lookup)) {}

    std::shared_ptr<Bitmap> Icon(std::string_view name) {
        std::string key = ProgramDir();
        key += '\n';
        key += name;
        return lock_.Exclusive([&] {
            auto found = bitmaps_.find(key);
            if (found == bitmaps_.end()) {
                found = bitmaps_.emplace(std::move(key), lookup_(name)).first;
            }
            return found->second;
        });
    }

  private:
    Lookup lookup_;
    data::Resource lock_;
    std::map<std::string, std::shared_ptr<Bitmap>, std::less<>> bitmaps_;
};

}  // namespace kestrel
