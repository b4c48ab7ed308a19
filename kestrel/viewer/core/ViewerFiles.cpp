/*
 * Sorts files by looking their extension up in three fixed lists and combining the result with
 * what the caller knows of the content. The lookups compare exactly, so an extension in upper case
 * or with its dot matches nothing. KindOfViewedFile tests in order and the first match decides.
 */
#include "kestrel/viewer/core/ViewerFiles.h"

#include <algorithm>
#include <array>

namespace kestrel {
namespace {

template <std::size_t N>
bool OneOf(std::string_view ext, const std::array<std::string_view, N>& list) {
    return std::ranges::find(list, ext) != list.end();
}

constexpr std::array<std::string_view, 12> kSoundExtensions = {
    "mp3", "wma", "aac", "ac3", "wav", "ogg", "mid", "midi", "mpa", "m4a", "m4b", "zab"};
constexpr std::array<std::string_view, 6> kPlaylistExtensions = {"pls", "m3u", "m3u8",
                                                                 "asx", "wpl", "url"};
constexpr std::array<std::string_view, 10> kPictureExtensions = {
    "bmp", "exif", "gif", "jpg", "jpeg", "webp", "png", "jpa", "tiff", "jfif"};

}  // namespace

bool IsSoundExtension(std::string_view ext) {
    return OneOf(ext, kSoundExtensions);
}

bool IsPlaylistExtension(std::string_view ext) {
    return OneOf(ext, kPlaylistExtensions);
}

bool IsPictureExtension(std::string_view ext) {
    return OneOf(ext, kPictureExtensions);
}

ViewedKind KindOfViewedFile(std::string_view ext, bool isVideo, std::int64_t frameCount,
                            bool isDocument) {
    // A frame count of 0 still counts as media; only exactly 1 sends a video on to the tests
    // below, where a one-frame "gif" becomes a picture.
    if ((isVideo && frameCount != 1) || IsSoundExtension(ext) || IsPlaylistExtension(ext))
        return ViewedKind::Media;
    if (IsPictureExtension(ext)) return ViewedKind::Picture;
    if (isDocument) return ViewedKind::Document;
    return ViewedKind::Other;
}

// Takes no frame count, so a one-frame video counts as media here, unlike in KindOfViewedFile.
bool IsMediaExtension(std::string_view ext, bool isVideo) {
    return isVideo || IsSoundExtension(ext) || IsPlaylistExtension(ext);
}

}  // namespace kestrel
