#include "gui/itemviews/itemimages.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "data/Utf.h"
#include "gui/graphics/iconcache.h"
#include "gui/graphics/resourcemanager.h"
#include "win/user32.h"

namespace gui {

namespace {

// The image object of a value: the value itself, or the resource image a text names.
std::shared_ptr<Image> ImageObject(const PropertyValue& image) {
    if (image.type() == typeid(std::shared_ptr<Image>))
        return std::any_cast<const std::shared_ptr<Image>&>(image);
    if (image.type() == typeid(std::string)) {
        auto resource = Resources().Image(std::any_cast<const std::string&>(image));
        if (resource && *resource) return *resource;
    }
    return nullptr;
}

const std::string* FilePath(const PropertyValue& image) {
    return image.type() == typeid(std::string) ? &std::any_cast<const std::string&>(image)
                                               : nullptr;
}

// Whether the shell shows the folder with its plain folder icon: a folder it may show with an
// icon of its own (a drive, a known or customised folder) carries the read-only or the system
// attribute. Asking the shell about each folder by its path cost a few milliseconds a folder.
bool PlainFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) &&
           !::PathIsRootW(path.c_str());
}

// The shell's small icon in its list for a name of the given attributes, on no file.
std::pair<HIMAGELIST, int> SystemIconOfKind(const wchar_t* name, DWORD attributes) {
    SHFILEINFOW info{};
    info.iIcon = -1;
    auto list = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(name, attributes, &info, sizeof info,
                         SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    return {list, list ? info.iIcon : -1};
}

// The file's small icon in the system's list, and that list. A file whose type the shell has no
// icon for gets the shell's icon of a plain file: a row without an icon would start its text a
// few pixels further right than the rows beside it. Index -1 and no list when the shell answers
// neither.
std::pair<HIMAGELIST, int> SystemIcon(const std::string& path) {
    const std::wstring wide = data::Wide(path);
    if (PlainFolder(wide)) {
        if (auto plain = SystemIconOfKind(L"folder", FILE_ATTRIBUTE_DIRECTORY);
            plain.first && plain.second >= 0)
            return plain;
    }
    SHFILEINFOW info{};
    info.iIcon = -1;
    auto list = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
        wide.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (list && info.iIcon >= 0) return {list, info.iIcon};
    return SystemIconOfKind(L"file", FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

data::Result<std::pair<HIMAGELIST, bool>> imageListForImage(const PropertyValue& image, int dpi) {
    if (!ImageObject(image) && FilePath(image)) {
        if (HIMAGELIST list = SystemIcon(*FilePath(image)).first) return std::pair{list, true};
    }
    // The small-icon size at 96 DPI, scaled once: GetSystemMetrics already answers at the
    // system's DPI, and scaling that again gave 36-pixel icons at 144 DPI.
    const int width = win::GetSystemMetricsForDpi(SM_CXSMICON, 96) * dpi / 96;
    const int height = win::GetSystemMetricsForDpi(SM_CYSMICON, 96) * dpi / 96;
    HIMAGELIST list = ::ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 8, 8);
    if (!list) return data::Fail("ImageList_Create failed");
    return std::pair{list, false};
}

int imageIndexMaybeAdd(const PropertyValue& image, HIMAGELIST hIml, bool isSysIml,
                       ImageIndexCaches& caches, int dpi) {
    if (isSysIml) {
        const std::string* path = FilePath(image);
        if (!path) return -1;
        if (auto it = caches.filePath2IconIndex.find(*path); it != caches.filePath2IconIndex.end())
            return it->second;
        const int index = SystemIcon(*path).second;
        caches.filePath2IconIndex[*path] = index;
        return index;
    }
    std::shared_ptr<Image> object = ImageObject(image);
    if (!object) return -1;
    if (auto it = caches.imageUintptr2Index.find(object.get());
        it != caches.imageUintptr2Index.end())
        return it->second.second;
    auto icon = iconCache().Icon(object, dpi);
    if (!icon || !*icon) return -1;
    HICON handle = (*icon)->handleForDPI(dpi);
    const int index = handle ? ::ImageList_AddIcon(hIml, handle) : -1;
    if (index >= 0) caches.imageUintptr2Index[object.get()] = {object, index};
    return index;
}

int ItemImageList::IndexOf(const PropertyValue& image, int dpi,
                           const std::function<void(HIMAGELIST)>& install) {
    if (!image.has_value()) return -1;
    if (!hIml_) {
        auto list = imageListForImage(image, dpi);
        if (!list) return -1;
        hIml_ = list->first;
        isSysIml_ = list->second;
        caches_ = {};
        install(hIml_);
    }
    return imageIndexMaybeAdd(image, hIml_, isSysIml_, caches_, dpi);
}

void ItemImageList::Dispose() {
    if (hIml_ && !isSysIml_) ::ImageList_Destroy(hIml_);
    hIml_ = nullptr;
    isSysIml_ = false;
    caches_ = {};
}

}  // namespace gui
