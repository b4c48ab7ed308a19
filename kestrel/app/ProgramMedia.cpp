#include "kestrel/app/ProgramMedia.h"

#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/ProgressWindow.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/GuideFetch.h"

namespace kestrel {

namespace {

constexpr const char* kGuideFolderName = "TV guide";
constexpr const char* kGuideArchiveName = "Program guide.zip";
constexpr const char* kDownloaderName = "youtube-dl.exe";
constexpr auto kListLoadExpected = std::chrono::seconds(30);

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

}  // namespace

ProgramMedia::ProgramMedia(std::string downloads, data::DirTree& files, ProgramTasks& tasks)
    : downloads_(std::move(downloads)),
      guides_(media::GuideServices{GuideFolder(downloads_),
                                   [](std::string_view address, std::string_view path) {
                                       return media::FetchGuideInto(address, path);
                                   }}),
      catalog_(ListServices(files, guides_)) {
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

}  // namespace kestrel
