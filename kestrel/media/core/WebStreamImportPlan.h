#pragma once
// What a stream import hands the outside downloader and reads back from it: the argument list,
// the file it reports as its destination, and the free name a new file takes beside an existing
// one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::media {

// The settings and programs an import's arguments depend on.
struct WebStreamImportOptions {
    std::string subtitleLanguage;  // the two-letter code; empty: no subtitles
    bool allowCookies = false;     // the downloader may read the Chrome browser's cookies
    int height = 0;                // the wanted picture height in pixels
    bool haveConverter = false;    // the converter that merges video and audio is there
};

// The downloader's arguments for importing `address`, the address last.
std::vector<std::string> WebStreamImportArguments(std::string_view address,
                                                  const WebStreamImportOptions& options);

// The file named by a downloader line "[download] Destination: <file>"; none for another line.
std::optional<std::string> WebStreamDestination(std::string_view line);

// `path` when no file or folder has that name; otherwise the first of "name (2).ext",
// "name (3).ext", … that is free.
std::string FirstFreeFileName(std::string_view path);

}  // namespace kestrel::media
