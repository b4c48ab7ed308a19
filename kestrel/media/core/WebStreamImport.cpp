/*
 * Runs one import at a time, on the caller's thread, and picks its way: the downloader program
 * when it can be started, else the stream client. Download claims the active flag, checks the
 * address and shows the button's state, then hands over to RunDownloader or SaveThroughClient. The
 * first reads the resulting file's name from the program's output; the second writes a temporary
 * file through SaveStream and renames it once the stream is complete. Scope exits undo the claim
 * and the button on every way out.
 */
#include "kestrel/media/core/WebStreamImport.h"

#include <filesystem>
#include <fstream>

#include "data/Diagnostics.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/HTTP.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/ScopeExit.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/media/core/WebStreamImportPlan.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel::media {

namespace {

constexpr std::string_view kImportLogName = "WebStreamDownload";
// Another import may take the free name between the choice and the rename.
constexpr int kImportRenameTries = 5;

std::filesystem::path ImportFsPath(std::string_view path) {
    // Going through char8_t makes the path read as UTF-8; plain char would be read in the
    // platform's narrow encoding, which can spoil non-ASCII names on Windows.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

// Copies the format's stream into a temporary file beside `target` and renames it to the first
// free name of `target`; an existing file is never replaced. The path written.
data::Result<std::string> SaveStream(WebStreamClient& client, const WebStreamFormat& format,
                                     std::string_view target) {
    // What an import cut short by the end of the program left behind goes first.
    data::RemoveStaleTemporaries(target);
    const data::TemporaryFile temporary(target);
    // Covers every early return below. After a successful rename the temporary path is gone, so
    // nothing is removed. The inner block closes the file before this runs and before the rename,
    // since Windows may refuse both on an open file.
    const data::ScopeExit removed([&] {
        if (data::FileExists(temporary.Path())) (void)data::RemoveFile(temporary.Path());
    });
    {
        std::ofstream out(ImportFsPath(temporary.Path()), std::ios::binary | std::ios::trunc);
        if (!out) return data::Fail("create ", temporary.Path());
        data::Status copied = client.Stream(format, [&](std::string_view chunk) -> data::Status {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            if (!out) return data::Fail("write ", temporary.Path());
            return {};
        });
        if (!copied) return data::Fail(copied.error());
        // Closing flushes what is still buffered, so a full disk may show only here; the check
        // after it keeps an incomplete file from being renamed.
        out.close();
        if (!out) return data::Fail("write ", temporary.Path());
    }
    data::Status renamed = data::Fail("no free name for ", target);
    for (int tries = 0; tries < kImportRenameTries; ++tries) {
        // The name is chosen anew on each try: if another import takes "clip (2).mp4" first, the
        // next try can settle on "clip (3).mp4". Errors other than Exists end the loop at once.
        const std::string free = FirstFreeFileName(target);
        renamed = data::RenameNew(temporary.Path(), free);
        if (renamed) return free;
        if (renamed.error().Kind() != data::ErrorKind::Exists) break;
    }
    return data::Fail(renamed.error());
}

}  // namespace

WebStreamImport::WebStreamImport(const AreaContext& context, WebStreamImportServices services)
    : asker_(context.asker),
      speech_(context.speech),
      gui_(context.gui),
      services_(std::move(services)) {}

bool WebStreamImport::Download(std::string_view address, std::string_view target) {
    bool idle = false;
    // Test and claim are one atomic step, so two threads can't both start. A refused call returns
    // before `released` exists and so leaves the running import's flag alone.
    if (!active_.compare_exchange_strong(idle, true)) {
        asker_.Note(kImportAlreadyActive);
        return false;
    }
    const data::ScopeExit released([this] { active_.store(false); });
    const data::Time start = data::Now();
    const data::ScopeExit timed([&] { data::Took(start, data::Duration{}, kImportLogName); });
    // The address is the downloader's last argument: only a web address, which no option
    // begins like, goes there.
    if (!data::IsExternalURL(address)) {
        data::Log(kImportLogName, "not a web address");
        return false;
    }
    ShowImporting(true);
    // Scope exits run in reverse order: this false is posted before active_ is cleared, so the
    // next import's true can only be posted after it.
    const data::ScopeExit shown([this] { ShowImporting(false); });
    if (services_.launcher && !services_.downloader.empty() &&
        data::FileExists(services_.downloader)) {
        return RunDownloader(address, target);
    }
    data::Log(kImportLogName, data::MaskedURL(address));
    return SaveThroughClient(address, target);
}

bool WebStreamImport::RunDownloader(std::string_view address, std::string_view target) {
    WebStreamImportOptions options;
    if (services_.settings) {
        // The values are copied out here, before the downloader starts, so its long run doesn't
        // need the settings. Without settings the option defaults stand: no subtitles, no cookies,
        // height 0.
        services_.settings->Exclusive([&] {
            options.subtitleLanguage = services_.settings->MediaPlayer.Subtitle.LanguageCode();
            options.allowCookies = services_.settings->MediaPlayer.Allow.Cookies;
            options.height = services_.settings->Play.Render.Stream;
        });
    }
    options.haveConverter = !services_.converter.empty() && data::FileExists(services_.converter);
    const std::string folder = data::SplitPath(target).Folder;
    // The downloader is given only the folder, not this name; the target is just the guess used
    // when no output line names a file. Of several reported destinations the last one counts.
    std::string destination(target);
    speech_.SpeakAssist("Import stream started");
    const data::Strings lines = services_.launcher->Run(
        services_.downloader, WebStreamImportArguments(address, options), folder);
    for (const std::string& line : lines) {
        data::Log(kImportLogName, line);
        if (const auto reported = WebStreamDestination(line))
            destination = data::JoinPath(folder, *reported);
    }
    if (IsDebugMode()) {
        data::Strings note = {"Import stream done"};
        note.insert(note.end(), lines.begin(), lines.end());
        asker_.Note(data::JoinLines(note));
    } else {
        speech_.SpeakAssist("Import stream done");
    }
    // The run's outcome isn't known from the launcher, so the file must exist before it is made
    // current.
    if (services_.navigation && data::FileExists(destination))
        services_.navigation->GotoFile(destination);
    return true;
}

bool WebStreamImport::SaveThroughClient(std::string_view address, std::string_view target) {
    const std::string shown = data::MaskedURL(address);
    const auto failed = [&](std::string_view why) {
        data::Log(kImportLogName, shown, why);
        return false;
    };
    if (!services_.client) return failed("no stream client");
    const data::Result<WebStreamVideo> video = services_.client->Video(address);
    if (!video) return failed(video.error().Text());
    const std::vector<WebStreamFormat> formats = FormatsWithAudio(video->formats);
    // FormatsWithAudio falls back to all formats, so this is reached only when the video has none
    // at all.
    if (formats.empty()) return failed("no format to save");
    const data::Result<std::string> saved = SaveStream(*services_.client, formats.front(), target);
    if (!saved) return failed(saved.error().Text());
    data::Log(kImportLogName, shown, "done");
    return true;
}

void WebStreamImport::ShowImporting(bool importing) {
    // The change runs later on the GUI thread, hence the value captured by copy and the weak
    // pointer, which doesn't keep the state alive after the import is gone.
    gui_.PostTo("WebStreamImport.Importing", std::weak_ptr(importing_),
                [importing](Current<bool>& state) { state.Set(importing); });
}

}  // namespace kestrel::media
