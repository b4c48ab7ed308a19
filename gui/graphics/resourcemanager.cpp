/*
 * Finds pictures by name, trying a file first, then a resource of that name, then a numbered
 * resource if the name is a decimal number. When all of these fail, the individual errors are
 * replaced by one not-found error that names the path. Cached results are stored under the name
 * exactly as given, so two names for one file give two objects.
 */
#include "gui/graphics/resourcemanager.h"

#include <cctype>
#include <filesystem>

#include "win/win.h"

namespace gui {
namespace {

// Takes an optional sign and then digits only: "+12" gives 12, while "-" and "12a" are refused.
// std::stoi alone would accept "12a" as 12.
bool isDecimal(const std::string& s, int& value) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return false;
    for (std::size_t j = i; j < s.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
    // Digits too many for an int make std::stoi throw, and the name then counts as not decimal.
    try {
        value = std::stoi(s);
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace

ResourceManager& Resources() {
    // The working directory is read on the first call only, so later changes to it do not move the
    // root. If it cannot be read, the root is empty and names stay relative.
    static ResourceManager manager = [] {
        std::error_code ec;
        auto cwd = std::filesystem::current_path(ec);
        return ResourceManager(ec ? std::string() : win::Narrow(cwd.wstring()));
    }();
    return manager;
}

bool isAbsoluteResourcePath(const std::string& name) {
    if (name.size() <= 2 || name[1] != ':') return false;
    unsigned char c = static_cast<unsigned char>(name[0]);
    return (c < 128 && std::isalpha(c)) || c == '_';
}

// Normalizes the text without looking at the disk: root C:\res and name a\..\b.png give
// C:\res\b.png. A name with its own drive and root replaces the root folder, which is how Icon()
// takes absolute paths without a check.
std::string ResourceManager::joined(const std::string& name) const {
    std::filesystem::path p(win::Wide(rootDirPath_));
    p /= std::filesystem::path(win::Wide(name));
    return win::Narrow(p.lexically_normal().wstring());
}

data::Error ResourceManager::notFound(const char* kind, const std::string& name) const {
    return data::Error("neither " + std::string(kind) + " resource '" + name + "' nor file '" +
                           joined(name) + "' could be found or the image format is not supported",
                       data::ErrorKind::NotFound);
}

data::Result<BitmapPtr> ResourceManager::Bitmap(const std::string& name) {
    if (auto it = bitmaps_.find(name); it != bitmaps_.end()) return it->second;
    std::string path = isAbsoluteResourcePath(name) ? name : joined(name);
    auto bmp = NewBitmapFromFile(path);
    if (!bmp) bmp = NewBitmapFromResource(name);
    int id = 0;
    if (!bmp && isDecimal(name, id)) bmp = NewBitmapFromResourceId(id);
    if (!bmp) return std::unexpected(notFound("bitmap", name));
    gui::Size s = (*bmp)->Size();
    // The product is computed as long long so that large sides cannot overflow an int.
    if (static_cast<long long>(s.Width) * s.Height <= 10000) bitmaps_[name] = *bmp;
    return bmp;
}

data::Result<IconPtr> ResourceManager::Icon(const std::string& name) {
    if (auto it = icons_.find(name); it != icons_.end()) return it->second;
    auto icon = NewIconFromFile(joined(name));
    if (!icon) icon = NewIconFromResource(name);
    int id = 0;
    if (!icon && isDecimal(name, id)) icon = NewIconFromResourceId(id);
    if (!icon) return std::unexpected(notFound("icon", name));
    icons_[name] = *icon;
    return icon;
}

data::Result<std::shared_ptr<gui::Image>> ResourceManager::Image(const std::string& name) {
    if (auto icon = Icon(name)) return std::shared_ptr<gui::Image>(*icon);
    if (auto bmp = Bitmap(name)) return std::shared_ptr<gui::Image>(*bmp);
    return std::unexpected(notFound("image", name));
}

}  // namespace gui
