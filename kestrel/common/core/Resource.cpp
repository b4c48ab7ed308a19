/*
 * Finds an icon's file by trying four extensions in order, and picks the money icon from the
 * settings.
 */
#include "kestrel/common/core/Resource.h"

#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

std::string ResourceIconFile(std::string_view name) {
    const std::string iconName(name);
    std::string path;
    for (std::string_view extension : {".bmp", ".png", ".jpg", ".gif"}) {
        path = data::JoinPath(ProgramDir(), "Resource", "icon", iconName + std::string(extension));
        // Without a hit the loop leaves path at the last candidate, so the result may name a file
        // that doesn't exist.
        if (data::FileExists(path)) {
            break;
        }
    }
    return path;
}

const char* MoneyIcon(KestrelSettings& settings) {
    const bool dollar = settings.Exclusive([&settings] { return settings.Units.Dollar; });
    // Both names are string literals, so the pointer stays valid.
    return dollar ? "dollar" : "euro";
}

}  // namespace kestrel
