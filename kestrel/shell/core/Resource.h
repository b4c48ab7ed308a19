#pragma once
// Where the program finds what it ships with: files beside the executable and, below them, the
// "Resource" folder with its "icon", "sound" and "help" folders. Every name becomes a path here,
// and every icon name a bitmap through the icon cache, which searches the disk once per name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/ToolBox.h"

namespace kestrel {

// The program folder: the folder part of the program path as the command line gives it (empty
// when it names the program without a folder, so that paths are relative to the current
// folder). Set once at start-up.
void SetProgramDir(std::string_view programPath);
std::string ProgramDir();

std::string ProgramFile(std::string_view name);   // program folder + name
std::string ResourceFile(std::string_view name);  // + "Resource"; empty name: the folder itself
std::string SoundFile(std::string_view name);     // + "Resource" + "sound" (name may be "*.wav")
std::string HelpFile(std::string_view name);      // + "Resource" + "help"; empty name: the folder

// The file of an icon: the first of ".bmp", ".png", ".jpg" and ".gif" beside each other in
// "Resource\icon" that exists, else the ".gif" path. "money" stands for "euro", or "dollar" with
// the settings' dollar unit.
std::string ResourceIconFile(std::string_view name);

// Icons by name, each looked up once per run: a name whose lookup found nothing keeps that
// answer too. Callable from any thread; the lock is held while an icon loads.
template <class Bitmap>
class IconCache {
  public:
    // Loads the icon of a name, or gives null.
    using Lookup = std::function<std::shared_ptr<Bitmap>(std::string_view name)>;
    explicit IconCache(Lookup lookup) : lookup_(std::move(lookup)) {}

    std::shared_ptr<Bitmap> Icon(std::string_view name) {
        return lock_.Exclusive([&] {
            auto found = bitmaps_.find(name);
            if (found == bitmaps_.end()) {
                found = bitmaps_.emplace(std::string(name), lookup_(name)).first;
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
