/*
 * Fetches TV guides into cache files, reads them and serves their rows by channel. A batch queues
 * one LoadAddress task per started address; the task refreshes the cache file when needed, parses
 * it without holding the lock and then enters the guide under its channels. ChannelRows turns such
 * a guide into rows on demand and keeps them; HasProgramGuide and SaveArchive look only at rows
 * kept that way. A batch refers back to its MediaGuides, which must outlive it.
 */
#include "kestrel/media/core/MediaGuides.h"

#include "data/FileOps.h"
#include "data/JsonZipFile.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Throttle.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {

namespace {

// At most this many guides are fetched at once.
constexpr int kGuideFetchesAtOnce = 4;

class ThrottledGuideBatch : public GuideBatch {
  public:
    explicit ThrottledGuideBatch(MediaGuides& guides)
        : guides_(guides), throttle_(kGuideFetchesAtOnce) {}
    ~ThrottledGuideBatch() override { throttle_.Wait(); }

    void Start(std::string_view address) override {
        // The address is copied because the caller's view may be gone by the time the task runs.
        throttle_.Queue([this, address = std::string(address)] {
            const Counts read = guides_.LoadAddress(address);
            // Taken only after the load, so slow fetches overlap and just the adding is
            // serialized.
            std::lock_guard lock(lock_);
            counts_.channels += read.channels;
            counts_.programmes += read.programmes;
        });
    }
    Counts Wait() override {
        throttle_.Wait();
        std::lock_guard lock(lock_);
        // The counts are not reset, so a second Wait gives the total since the batch was made.
        return counts_;
    }

  private:
    MediaGuides& guides_;
    std::mutex lock_;
    Counts counts_;
    data::Throttle throttle_;  // last: its tasks end before the rest goes
};

}  // namespace

MediaGuides::MediaGuides(GuideServices services) : services_(std::move(services)) {}

std::unique_ptr<GuideBatch> MediaGuides::Batch() {
    return std::make_unique<ThrottledGuideBatch>(*this);
}

std::vector<GuideChannelName> MediaGuides::Channels() const {
    std::lock_guard lock(lock_);
    std::vector<GuideChannelName> channels;
    for (const auto& [id, guide] : guides_)
        channels.push_back({id, guide->ChannelTitle(id)});
    return channels;
}

std::string MediaGuides::CacheFile(std::string_view address) const {
    return data::JoinPath(services_.folder, GuideCacheName(address) + ".tvg");
}

GuideBatch::Counts MediaGuides::LoadAddress(std::string_view address) {
    const std::string path = CacheFile(address);
    // With the 12-hour lifetime a file stamped 08:00 is still reused at 19:59 and fetched again
    // from 20:00.
    const bool fresh =
        data::FileExists(path) && data::Now().Sub(data::PathModified(path)) < kCacheLifetime;
    if (!fresh) {
        data::Status fetched =
            services_.fetch ? services_.fetch(address, path) : data::Fail("no HTTP client");
        if (!fetched) {
            data::Log("TV-guide", "error", fetched.error());
            // The empty file stands for the failed fetch until it is 12 hours old.
            if (auto written = data::SetFileContent(path, ""); !written)
                data::Log("TV-guide", "error", written.error());
        }
    }
    auto guide = MediaGuide::LoadFile(path);
    if (!guide) {
        data::Log("TV-guide", "error", guide.error());
        return {};
    }
    const std::vector<std::string> ids = (*guide)->ChannelIDs();
    std::lock_guard lock(lock_);
    for (const std::string& id : ids)
        guides_.insert_or_assign(id, *guide);
    // Counted per guide: two guides of 3 and 2 channels that share one add up to 5, while the
    // table holds 4.
    return {static_cast<std::int64_t>(ids.size()),
            static_cast<std::int64_t>((*guide)->Programs.size())};
}

ChannelGuide MediaGuides::ChannelRows(std::string_view channelID, const data::Time& now) {
    std::lock_guard lock(lock_);
    // Rows once kept are returned even after a newer guide has replaced the channel's entry in
    // guides_.
    if (const auto built = channelGuides_.find(channelID); built != channelGuides_.end())
        return built->second;
    const auto guide = guides_.find(channelID);
    // Not storing these rows lets a guide that arrives later still be used for the channel.
    if (guide == guides_.end()) return NoProgramGuide(now);
    return channelGuides_
        .emplace(std::string(channelID), BuildChannelGuide(*guide->second, channelID))
        .first->second;
}

bool MediaGuides::HasProgramGuide(std::string_view channelID) const {
    std::lock_guard lock(lock_);
    return channelGuides_.contains(channelID);
}

data::Status MediaGuides::SaveArchive(std::string_view fileName) const {
    std::lock_guard lock(lock_);
    return data::SaveJSON(fileName, channelGuides_, true);
}

}  // namespace kestrel::media
