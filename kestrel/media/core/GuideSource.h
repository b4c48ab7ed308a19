#pragma once
// What the M3U reader needs of the TV guides: fetching and reading the guides a playlist's header
// names, each on a task of its own, and the channels of every guide read in this run.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::media {

// The guides one playlist file started.
class GuideBatch {
  public:
    virtual ~GuideBatch() = default;
    // Starts fetching (or reading from the cache) and reading the guide at `address`.
    virtual void Start(std::string_view address) = 0;
    struct Counts {
        std::int64_t channels = 0;
        std::int64_t programmes = 0;
    };
    // Waits until every guide started has been read or has failed; what they held.
    virtual Counts Wait() = 0;
};

// A channel of a guide: its identifier and its longest display name.
struct GuideChannelName {
    std::string id;
    std::string name;
    bool operator==(const GuideChannelName&) const = default;
};

class GuideSource {
  public:
    virtual ~GuideSource() = default;
    virtual std::unique_ptr<GuideBatch> Batch() = 0;
    // Every channel of every guide read in this run.
    virtual std::vector<GuideChannelName> Channels() const = 0;
};

}  // namespace kestrel::media
