#include "kestrel/app/ProgramMedia.h"

#include <algorithm>
#include <utility>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/HTTP.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/ProgressWindow.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/ImageCodec.h"
#include "kestrel/media/core/EngineApi.h"
#include "kestrel/media/core/GuiWait.h"
#include "kestrel/media/core/GuideFetch.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace {

constexpr const char* kGuideFolderName = "TV guide";
constexpr const char* kWebImageFolderName = "WWW image";
constexpr data::PixelSize kWebImageSize{320, 240};
constexpr std::int64_t kWebImageBytes = 20000;
// A logo picture's body is cut here: no server makes the program hold more.
constexpr std::size_t kWebImageBodyLimit = 16 << 20;
constexpr const char* kGuideArchiveName = "Program guide.zip";
constexpr const char* kDownloaderName = "youtube-dl.exe";
constexpr auto kListLoadExpected = std::chrono::seconds(30);
constexpr std::size_t kPlayedTitlesShown = 50;

std::string GuideFolder(const std::string& downloads) {
    return downloads.empty() ? std::string() : data::JoinPath(downloads, kGuideFolderName);
}

// Deletes the guides whose 12 hours have passed; the folder's own files only.
void ClearOldGuides(const std::string& folder) {
    auto entries = data::ListDirectory(folder);
    if (!entries) return;
    const data::Time oldest = data::Now().Add(
        -std::chrono::duration_cast<data::Duration>(media::MediaGuides::kCacheLifetime));
    for (const data::DirEntry& entry : *entries) {
        if (entry.IsDir || entry.IsLink || !(entry.Modified < oldest)) continue;
        const std::string path = data::JoinPath(folder, entry.Name);
        if (auto removed = data::RemovePath(path); !removed)
            data::Log("TV-guide", "error", path, removed.error().Text());
    }
}

std::int64_t WebImageFileBytes(std::string_view path) {
    auto bytes = data::ReadWholeFile(path, kWebImageBodyLimit);
    return bytes ? static_cast<std::int64_t>(bytes->size()) : 0;
}

// Fits the picture into 320 × 240; a picture that still holds more than 20,000 bytes then (a
// detailed photograph) is fitted into boxes a quarter smaller each time until it does.
data::Result<std::string> ShrinkWebImage(std::string_view path) {
    constexpr int kSmallerBoxes = 4;
    const std::string format = data::SplitPath(path).Extension;
    data::PixelSize box = kWebImageSize;
    ConformResult conformed = ConformImage(path, box, kWebImageBytes, format);
    for (int step = 0; step < kSmallerBoxes && conformed.status &&
                       WebImageFileBytes(conformed.path) > kWebImageBytes;
         ++step) {
        box = {box.width * 3 / 4, box.height * 3 / 4};
        conformed = ConformImage(conformed.path, box, kWebImageBytes, format);
    }
    if (!conformed.status) return data::Fail(conformed.status.error());
    return std::move(conformed.path);
}

media::WebImageServices WebImageCacheServices(const std::string& downloads, data::DirTree& files) {
    media::WebImageServices services;
    if (!downloads.empty()) {
        services.resolveFolder = [folder = data::JoinPath(downloads, kWebImageFolderName), &files] {
            return files.MakeDirs(folder);
        };
    }
    services.fetch = [](std::string_view address) {
        data::HTTPLimits limits;
        limits.maxBody = kWebImageBodyLimit;
        return data::HTTP_get(address, limits);
    };
    services.shrink = ShrinkWebImage;
    services.placeholder = ResourceFile("camera.png");
    services.programStart = data::Now();
    return services;
}

media::PlayListServices ListServices(data::DirTree& files, media::GuideSource& guides) {
    media::PlayListServices services;
    services.runDownloader = [](const std::vector<std::string>& arguments) {
        return CaptureCommand({}, data::JoinPath(ProgramDir(), kDownloaderName), arguments);
    };
    services.underProgress = [](std::string_view title, std::string_view line,
                                std::function<void()> job) {
        ShowProgress(title, line, kListLoadExpected, std::move(job));
    };
    services.settings = &kestrelSettings();
    services.dirs = &files;
    services.guides = &guides;
    return services;
}

// Puts a played title at the top of About ▸ "Played title", once; a title that is an address or
// names a file is no title. Without the main window (the edit-only mode) nothing is kept.
void PutPlayedTitle(const std::string& title) {
    if (data::IsBlank(title) || media::IsWebAddress(title) || data::FileExists(title)) return;
    GUA([title] {
        const auto menu = Handles().actionRecentMediaTitles;
        if (!Handles().mainWindow || !menu) return;
        std::vector<std::string> list = {title};
        for (const auto& value : menu->Values()) {
            if (list.size() >= kPlayedTitlesShown) break;
            if (value != title) list.push_back(value);
        }
        menu->Declares(list);
    });
}

media::PlayerServices PlayerServices() {
    media::PlayerServices services;
    services.playedTitle = PutPlayedTitle;
    services.underProgress = [](std::string_view title, std::string_view action,
                                std::chrono::seconds expected, std::function<void()> load) {
        ShowProgress(title, action, expected, std::move(load));
    };
    services.ownWindows = [] {
        std::vector<std::uint64_t> own;
        if (const auto* window = Handles().mainWindow) {
            own.push_back(
                static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window->Handle())));
        }
        return own;
    };
    return services;
}

}  // namespace

ProgramMedia::ProgramMedia(std::string downloads, data::DirTree& files, ProgramTasks& tasks)
    : downloads_(std::move(downloads)),
      guides_(media::GuideServices{GuideFolder(downloads_),
                                   [](std::string_view address, std::string_view path) {
                                       return media::FetchGuideInto(address, path);
                                   }}),
      catalog_(ListServices(files, guides_)),
      engine_(std::make_shared<media::MediaEngine>(ResourceFile(media::kEngineFileName),
                                                   data::JoinPath(ProgramDir(), kDownloaderName))),
      players_(std::make_shared<media::MediaPlayers>(engine_)),
      webImages_(WebImageCacheServices(downloads_, files)) {
    engine_->SetGuiWait(media::SentMessagesWait());
    engine_->SetServices(PlayerServices());
    const std::string folder = GuideFolder(downloads_);
    if (folder.empty()) return;
    if (auto made = data::MakeDirs(folder); !made) {
        data::Log("TV-guide", "error", folder, made.error().Text());
        return;
    }
    tasks.Start([folder] { ClearOldGuides(folder); });
}

void ProgramMedia::ExitMediaGuide() const {
    KestrelSettings& settings = kestrelSettings();
    if (downloads_.empty() ||
        !settings.Exclusive([&settings] { return settings.MediaPlayer.ShowGuide; })) {
        return;
    }
    const std::string file = data::JoinPath(downloads_, kGuideArchiveName);
    if (auto saved = guides_.SaveArchive(file); !saved)
        AskNote("!ERROR saving " + file + "\n" + saved.error().Text());
}

void ProgramMedia::ExitMediaPlayer() {
    webImages_.StartCleanup();
    players_->Exit();
}

}  // namespace kestrel
