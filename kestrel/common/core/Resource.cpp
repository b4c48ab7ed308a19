#include "kestrel/common/core/Resource.h"

#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

std::string ResourceIconFile(std::string_view name) {
    std::string iconName(name);
    if (iconName == "money") {
        KestrelSettings& settings = kestrelSettings();
        const bool dollar = settings.Exclusive([&settings] { return settings.Units.Dollar; });
        iconName = dollar ? "dollar" : "euro";
    }
    std::string path;
    for (std::string_view extension : {".bmp", ".png", ".jpg", ".gif"}) {
        path = data::JoinPath(ProgramDir(), "Resource", "icon", iconName + std::string(extension));
        if (data::FileExists(path)) {
            break;
        }
    }
    return path;
}

}  // namespace kestrel
