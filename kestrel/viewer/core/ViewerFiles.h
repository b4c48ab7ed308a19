#pragma once
// What the viewer does with a file, by its extension: hand it to the media player, show it as a
// picture or as a PDF document, or show that it can't be shown.

#include <cstdint>
#include <string_view>

namespace kestrel {

enum class ViewedKind { Media, Picture, Document, Other };

// Extensions in lower case, without the dot.
bool IsSoundExtension(std::string_view ext);
bool IsPlaylistExtension(std::string_view ext);  // playlists and stream links
bool IsPictureExtension(std::string_view ext);

// The kind, in this order: a video (`isVideo`) that is not a single frame (`frameCount` 1, a
// still GIF or PNG), a sound, a playlist or stream link; a picture; a PDF document
// (`isDocument`); anything else.
ViewedKind KindOfViewedFile(std::string_view ext, bool isVideo, std::int64_t frameCount,
                            bool isDocument);

// Whether the player shows the file: a playlist or stream link, a video or a sound.
bool IsMediaExtension(std::string_view ext, bool isVideo);

}  // namespace kestrel
