#pragma once
// Every TV guide read in this run, by the channels it lists, and the rows of every channel shown.
// A guide address is fetched into its cache file (named by a fold of the address, reused for 12
// hours, also across runs) and read from that file block by block, each address on a task of its
// own; a guide read later replaces an earlier one for the channels it lists. One lock guards both
// tables; building a channel's rows holds it, so a guide arriving meanwhile waits.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "kestrel/media/core/ChannelGuide.h"
#include "kestrel/media/core/GuideSource.h"
#include "kestrel/media/core/MediaGuide.h"

namespace kestrel::media {

struct GuideServices {
    // The cache folder: "TV guide" in the folder "Kestrel" of the user's downloads.
    std::string folder;
    // Fetches `address` into the file at `path` (whole or not at all); the HTTP client with its
    // limits in the program.
    std::function<data::Status(std::string_view address, std::string_view path)> fetch;
};

class MediaGuides : public GuideSource {
  public:
    static constexpr auto kCacheLifetime = std::chrono::hours(12);

    explicit MediaGuides(GuideServices services);

    std::unique_ptr<GuideBatch> Batch() override;
    std::vector<GuideChannelName> Channels() const override;

    // The cache file of a guide address.
    std::string CacheFile(std::string_view address) const;
    // Fetches (when its cache file is missing or 12 hours old) and reads the guide of an address
    // and lists it under its channels; what it held. Failures are logged and count nothing.
    GuideBatch::Counts LoadAddress(std::string_view address);

    // The rows of a channel, built on the first call; the no-data rows of today when no guide
    // lists the channel (those are not kept).
    ChannelGuide ChannelRows(std::string_view channelID, const data::Time& now);
    // Whether the channel's rows were built in this run.
    bool HasProgramGuide(std::string_view channelID) const;
    // Writes every channel's rows built in this run, compressed, keyed by channel.
    [[nodiscard]] data::Status SaveArchive(std::string_view fileName) const;

  private:
    GuideServices services_;
    mutable std::mutex lock_;
    std::map<std::string, std::shared_ptr<const MediaGuide>, std::less<>> guides_;
    std::map<std::string, ChannelGuide, std::less<>> channelGuides_;
};

}  // namespace kestrel::media
