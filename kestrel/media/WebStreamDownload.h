#pragma once
// The stream import as the program runs it: the downloader "youtube-dl.exe" and the converter
// "ffmpeg.exe" looked for in the program folder, the downloader started hidden in the target's
// folder with its output collected, and the build's client for direct media addresses; and the
// playlists' web listings, which run the same downloader.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Lists.h"

#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/WebStreamImport.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

inline constexpr std::string_view kWebStreamDownloaderName = "youtube-dl.exe";
inline constexpr std::string_view kWebStreamConverterName = "ffmpeg.exe";

// The import's services over the settings, the navigation and the programs in `programFolder`.
media::WebStreamImportServices WebStreamImportServicesFor(KestrelSettings& settings,
                                                          Navigation& navigation,
                                                          std::string_view programFolder);

// The playlists' listing run: the downloader in `programFolder` started hidden with the given
// arguments, each passed whole, and its output lines collected.
std::function<data::Strings(const std::vector<std::string>& arguments)> PlayListDownloaderIn(
    std::string_view programFolder);

}  // namespace kestrel
