#pragma once
// Logo pictures named by web address, turned into small local files: each address is fetched
// once into the cache folder under a name made from the address without its scheme, shrunk to
// 320 × 240 and 20,000 bytes, and found there again by later requests. Every picture used in a
// run counts as new; at exit the folder is trimmed to the 1,000 newest, none older than two
// calendar months. Whatever cannot give a picture gives the placeholder.
//
// DownLoadWebImage is called from background tasks, several at once; the cache folder is resolved
// once under a lock. A picture is written under a temporary name and renamed into place, so a
// task never finds a half-written file.

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "data/Error.h"
#include "data/HTTP.h"
#include "data/StoppableThread.h"
#include "data/Time.h"

namespace kestrel::media {

// The text after the scheme of a picture address: "http://", "https://", "HTTP://" or
// "HTTPS://" (exactly so written), followed by at least one character; none otherwise.
std::optional<std::string> WebImageAddressText(std::string_view address);
// The cache file's name without extension: the address text's fold in base 36 ("abc" gives
// "89").
std::string WebImageID(std::string_view addressText);

inline constexpr std::size_t kWebImagesKept = 1000;
// The oldest modification time a picture may have to stay: two calendar months before `now`.
data::Time WebImageAgeLimit(data::Time now);
// Which pictures a trim deletes, by their modification times: the positions in `modified` of
// every picture beyond the 1,000 newest and of every one modified before `limit`.
std::vector<std::size_t> WebImageTrimPlan(const std::vector<data::Time>& modified,
                                          data::Time limit);

// What the cache reaches of the program.
struct WebImageServices {
    // The cache folder in the folder tree, made when missing; null when it can't be had.
    std::function<data::Dir*()> resolveFolder;
    // One GET of the address.
    std::function<data::HTTPResult(std::string_view address)> fetch;
    // Shrinks the picture file in place to the cache's limits, keeping its format; the path
    // afterwards and the error of decoding or writing.
    std::function<data::Result<std::string>(std::string_view path)> shrink;
    // The picture shown for every address without one.
    std::string placeholder;
    // Pictures modified before it are touched on their first use in this run.
    data::Time programStart;
    std::function<data::Time()> now = data::Now;
};

class WebImageCache {
  public:
    explicit WebImageCache(WebImageServices services);
    // Stops a running trim between two deletions and waits for it.
    ~WebImageCache();
    WebImageCache(const WebImageCache&) = delete;
    WebImageCache& operator=(const WebImageCache&) = delete;

    // The full path of a local picture for the address: the cached one, a newly fetched one, or
    // the placeholder. Any thread.
    std::string DownLoadWebImage(std::string_view address);

    // Trims the cache folder; nothing when no request of this run resolved it. Returns early,
    // between two deletions, once `stop` asks.
    void CleanupWebImages(const data::StopToken& stop = {});
    // Starts CleanupWebImages on a thread of its own (none while one runs).
    void StartCleanup();
    // Asks a running trim to stop and waits for it.
    void StopCleanup();

    // The cache folder, when a request of this run resolved it.
    data::Dir* Folder();

  private:
    data::Dir* ResolveFolder();
    std::string Fetch(data::Dir& folder, const std::string& id, std::string_view address);

    WebImageServices services_;
    std::mutex folderLock_;
    data::Dir* folder_ = nullptr;
    bool resolved_ = false;
    std::mutex placeLock_;
    std::mutex cleanupLock_;
    data::StoppableThread cleanup_;
};

}  // namespace kestrel::media
