#include "kestrel/media/core/WebImageCache.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "data/File.h"
#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/files/core/ImageFiles.h"

namespace kestrel::media {

namespace {

// Written exactly so: "Http://" is no picture address.
constexpr std::string_view kWebImageSchemes[] = {"https://", "http://", "HTTPS://", "HTTP://"};
constexpr std::string_view kWebImageTempAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

// The existing cached picture of that ID, of any extension.
data::File* CachedWebImage(data::Dir& folder, std::string_view id) {
    for (data::File* file : folder.FindFiles(id, "", false)) {
        if (file->Exists()) return file;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> WebImageAddressText(std::string_view address) {
    for (std::string_view scheme : kWebImageSchemes) {
        if (address.size() > scheme.size() && address.starts_with(scheme))
            return std::string(address.substr(scheme.size()));
    }
    return std::nullopt;
}

std::string WebImageID(std::string_view addressText) {
    return data::Base36(data::FoldHash(addressText));
}

data::Time WebImageAgeLimit(data::Time now) {
    return now.InLocal().AddDate(0, -2, 0);
}

std::vector<std::size_t> WebImageTrimPlan(const std::vector<data::Time>& modified,
                                          data::Time limit) {
    std::vector<std::size_t> order(modified.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&modified](std::size_t a, std::size_t b) {
        return modified[b] < modified[a];
    });
    std::vector<std::size_t> doomed;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const std::size_t at = order[rank];
        if (rank >= kWebImagesKept || modified[at] < limit) doomed.push_back(at);
    }
    return doomed;
}

WebImageCache::WebImageCache(WebImageServices services) : services_(std::move(services)) {}

WebImageCache::~WebImageCache() {
    StopCleanup();
}

data::Dir* WebImageCache::ResolveFolder() {
    std::lock_guard lock(folderLock_);
    if (!resolved_) {
        folder_ = services_.resolveFolder ? services_.resolveFolder() : nullptr;
        // A folder that can't be had now is tried again by the next request.
        resolved_ = folder_ != nullptr;
    }
    return folder_;
}

data::Dir* WebImageCache::Folder() {
    std::lock_guard lock(folderLock_);
    return folder_;
}

std::string WebImageCache::DownLoadWebImage(std::string_view address) {
    const std::optional<std::string> text = WebImageAddressText(address);
    if (!text) return services_.placeholder;
    data::Dir* folder = ResolveFolder();
    if (!folder) return services_.placeholder;
    const std::string id = WebImageID(*text);
    if (data::File* cached = CachedWebImage(*folder, id)) {
        // Every picture used in this run counts as new for the trim at exit.
        if (cached->Modified() < services_.programStart) cached->Touch();
        return cached->Title.Str();
    }
    return Fetch(*folder, id, address);
}

// The body goes to a temporary file beside the picture, is shrunk there and only then renamed
// into place: a task that asks for the same address meanwhile never finds half a picture, and
// a failure leaves nothing behind.
std::string WebImageCache::Fetch(data::Dir& folder, const std::string& id,
                                 std::string_view address) {
    if (!services_.fetch) return services_.placeholder;
    const data::HTTPResult fetched = services_.fetch(address);
    if (!fetched.Err || fetched.Body.empty()) return services_.placeholder;
    const auto [valid, format] = IsValidImage(fetched.Body);
    if (!valid || format.empty()) return services_.placeholder;

    const std::string temporary =
        data::JoinPath(folder.Title.View(),
                       id + "~" + data::UniqueString(12, kWebImageTempAlphabet) + "." + format);
    if (auto written = data::SetFileContent(temporary, fetched.Body); !written) {
        data::Log("DownLoadWebImage", "ERROR", temporary, written.error().Text());
        (void)data::RemovePath(temporary);
        return services_.placeholder;
    }
    std::string shrunk = temporary;
    if (services_.shrink) {
        auto result = services_.shrink(temporary);
        if (!result) {
            data::Log("DownLoadWebImage", "ERROR", temporary, result.error().Text());
            (void)data::RemovePath(temporary);
            return services_.placeholder;
        }
        shrunk = std::move(*result);
    }
    // Put in place one task at a time: a task that fetched the same address meanwhile has put
    // its picture there, and that one is kept, since a reader may have it open (a replacing
    // rename would fail on Windows, or make the reader's open fail).
    std::lock_guard placing(placeLock_);
    if (data::File* cached = CachedWebImage(folder, id)) {
        (void)data::RemovePath(shrunk);
        return cached->Title.Str();
    }
    const std::string extension = data::SplitPath(shrunk).Extension;
    data::File* record = folder.FileRecord(id, extension);
    if (!record) {
        (void)data::RemovePath(shrunk);
        return services_.placeholder;
    }
    if (auto moved = data::MovePlainFile(shrunk, record->Title.View()); !moved) {
        (void)data::RemovePath(shrunk);
        if (data::FileExists(record->Title.View())) return record->Title.Str();
        data::Log("DownLoadWebImage", "ERROR", record->Title.View(), moved.error().Text());
        return services_.placeholder;
    }
    record->SetExists(true);
    // The clock's time, not the disk's: a file system that keeps whole seconds would make a
    // picture written now look older than the run, and the next request would touch it while
    // readers may have it open.
    record->SetModifiedField(services_.now());
    record->SetSize(static_cast<std::int64_t>(record->Content().size()));
    return record->Title.Str();
}

void WebImageCache::CleanupWebImages(const data::StopToken& stop) {
    data::Dir* folder = Folder();
    if (!folder) return;
    const data::Time limit = WebImageAgeLimit(services_.now());
    (void)folder->Refresh(0);
    std::vector<data::File*> files;
    std::vector<data::Time> modified;
    for (data::File* file : folder->Files()) {
        if (!file->Exists()) continue;
        files.push_back(file);
        modified.push_back(file->Modified());
    }
    for (std::size_t at : WebImageTrimPlan(modified, limit)) {
        if (stop.StopRequested()) return;
        // A failed delete is logged by the record, which tests its existence again.
        (void)files[at]->Delete();
    }
}

void WebImageCache::StartCleanup() {
    std::lock_guard lock(cleanupLock_);
    if (cleanup_.Running()) return;
    cleanup_ = data::StoppableThread([this](data::StopToken stop) { CleanupWebImages(stop); });
}

void WebImageCache::StopCleanup() {
    std::lock_guard lock(cleanupLock_);
    cleanup_.Stop();
}

}  // namespace kestrel::media
