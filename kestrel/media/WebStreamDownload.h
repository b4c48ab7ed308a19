#pragma once
// The stream import as the program runs it: the downloader "youtube-dl.exe" and the converter
// "ffmpeg.exe" looked for in the program folder, the downloader started hidden in the target's
// folder with its output collected, and the build's client for direct media addresses; and the
// playlists' web listings, which run the same downloader.

#include <functional>
#include <memory>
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

// Starts the program as a process with a hidden window and collects its output.
class HiddenProcessLauncher final : public media::ProgramLauncher {
  public:
    [[nodiscard]] data::Strings Run(std::string_view program,
                                    const std::vector<std::string>& arguments,
                                    std::string_view folder) override;
};

// The import's services over the settings, the navigation and the programs in `programFolder`,
// which `launcher` starts.
media::WebStreamImportServices WebStreamImportServicesFor(
    KestrelSettings& settings, Navigation& navigation, std::string_view programFolder,
    std::shared_ptr<media::ProgramLauncher> launcher);

// The playlists' listing run: the downloader in `programFolder` started hidden with the given
// arguments, each passed whole, and its output lines collected.
std::function<data::Strings(const std::vector<std::string>& arguments)> PlayListDownloaderIn(
    std::string_view programFolder);

}  // namespace kestrel
