/*
 * Connects the stream import and the playlists' listings to real processes: both join the
 * downloader's name to the program folder and run it through CaptureCommand.
 */
#include "kestrel/media/WebStreamDownload.h"

#include <memory>
#include <utility>

#include "data/Path.h"
#include "kestrel/common/Process.h"

namespace kestrel {

data::Strings HiddenProcessLauncher::Run(std::string_view program,
                                         const std::vector<std::string>& arguments,
                                         std::string_view folder) {
    return CaptureCommand({}, program, arguments, folder);
}

media::WebStreamImportServices WebStreamImportServicesFor(
    KestrelSettings& settings, Navigation& navigation, std::string_view programFolder,
    std::shared_ptr<media::ProgramLauncher> launcher) {
    media::WebStreamImportServices services;
    // Settings and navigation are kept as plain pointers, so both must outlive the services and
    // any import made from them.
    services.settings = &settings;
    services.downloader = data::JoinPath(programFolder, kWebStreamDownloaderName);
    services.converter = data::JoinPath(programFolder, kWebStreamConverterName);
    services.navigation = &navigation;
    services.client = std::make_shared<media::DirectMediaClient>();
    services.launcher = std::move(launcher);
    return services;
}

std::function<data::Strings(const std::vector<std::string>& arguments)> PlayListDownloaderIn(
    std::string_view programFolder) {
    // The joined path is stored in the closure, so the returned function stays usable after the
    // text behind `programFolder` is gone.
    return [downloader = data::JoinPath(programFolder, kWebStreamDownloaderName)](
               const std::vector<std::string>& arguments) {
        return CaptureCommand({}, downloader, arguments);
    };
}

}  // namespace kestrel
