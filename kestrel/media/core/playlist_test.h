#pragma once
// What the playlist tests share: a catalog over a settings record of its own, a temporary folder,
// a guide source that records what it was asked, a downloader that records its arguments and
// answers lines chosen by the address, and the tree of a list as text.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/GuideSource.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel::media {

class RecordingGuides : public GuideSource {
  public:
    class RecordingBatch : public GuideBatch {
      public:
        explicit RecordingBatch(RecordingGuides& owner) : owner_(owner) {}
        void Start(std::string_view address) override { owner_.started.emplace_back(address); }
        Counts Wait() override {
            ++owner_.waits;
            return owner_.counts;
        }

      private:
        RecordingGuides& owner_;
    };
    std::unique_ptr<GuideBatch> Batch() override { return std::make_unique<RecordingBatch>(*this); }
    std::vector<GuideChannelName> Channels() const override { return channels; }

    std::vector<std::string> started;
    int waits = 0;
    GuideBatch::Counts counts;
    std::vector<GuideChannelName> channels;
};

struct PlayListFixture {
    explicit PlayListFixture(bool showGuide) : settings(NewKestrelSettings()) {
        settings->MediaPlayer.ShowGuide = showGuide;
        settings->Sound.Done = "done";
        context = std::make_unique<TestAreaContext>(*settings, tree);
        catalog = std::make_unique<PlayListCatalog>(context->Context(), Services());
    }

    PlayListServices Services() {
        PlayListServices services;
        services.runDownloader = [this](const std::vector<std::string>& arguments) {
            downloads.push_back(arguments);
            const auto found = listings.find(arguments.back());
            return found == listings.end() ? data::Strings() : found->second;
        };
        services.underProgress = [this](std::string_view title, std::string_view line,
                                        std::function<void()> job) {
            progress.push_back(std::string(title) + ": " + std::string(line));
            job();
        };
        services.guides = &guides;
        services.settings = settings.get();
        services.videoSiteWord = "videos.test";
        services.dirs = &tree;
        return services;
    }

    data::testing_support::TempFolder temp;
    data::DirTree tree;
    std::unique_ptr<KestrelSettings> settings;
    std::unique_ptr<TestAreaContext> context;  // over the settings above
    RecordingGuides guides;
    std::map<std::string, data::Strings> listings;  // the downloader's lines by address
    std::vector<std::vector<std::string>> downloads;
    std::vector<std::string> progress;
    std::unique_ptr<PlayListCatalog> catalog;
};

// One line per node, indented by depth: number, title, channel, address (a list's title in
// brackets), and the logo when there is one.
inline void AppendPlayListOutline(const MediaPlayList& node, int depth, std::string& out) {
    out += std::string(static_cast<std::size_t>(depth), ' ');
    if (depth > 0) out += std::to_string(node.Number) + " ";
    if (depth > 0 && node.IsList()) {
        out += "[" + node.Title + "]";
        if (!node.URL.empty()) out += " " + node.URL;
    } else if (depth > 0) {
        out += node.Title + " " + node.By + " " + node.URL;
    } else {
        out += node.Title;
    }
    if (!node.LogoURL.empty()) out += " logo=" + node.LogoURL;
    out += "\n";
    for (const auto& item : node.Items)
        AppendPlayListOutline(*item, depth + 1, out);
}

inline std::string PlayListOutline(const MediaPlayList& list) {
    std::string out;
    AppendPlayListOutline(list, 0, out);
    return out;
}

}  // namespace kestrel::media
