/*
 * Turns an icon name into an image path in the program's icon folder, trying four extensions in a
 * fixed order.
 */
#include "kestrel/shell/core/Resource.h"

#include <filesystem>
#include <system_error>

#include "data/Path.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

// An existing path that is not a folder.
bool IsExistingFile(const std::string& path) {
    // With an error code a failed lookup does not throw; the path then counts as missing.
    std::error_code error;
    // The u8string makes the bytes be read as UTF-8.
    auto status = std::filesystem::status(
        std::filesystem::path(std::u8string(path.begin(), path.end())), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

std::string ResourceIconFile(std::string_view name) {
    std::string iconName(name);
    if (iconName == "money") {
        KestrelSettings& settings = kestrelSettings();
        const bool dollar = settings.Exclusive([&settings] { return settings.Units.Dollar; });
        iconName = dollar ? "dollar" : "euro";
    }
    std::string path;
    for (std::string_view extension : {".bmp", ".png", ".jpg", ".gif"}) {
        // Assigned on each try, so the last candidate remains when none exists.
        path = data::JoinPath(ProgramDir(), "Resource", "icon", iconName + std::string(extension));
        if (IsExistingFile(path)) {
            break;
        }
    }
    return path;
}

}  // namespace kestrel
