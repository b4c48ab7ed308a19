#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayerOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "data/Log.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/StandIn_test.h"

namespace kestrel::media {
namespace {

using test::StandIn;
using test::StandInPath;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class MediaPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.MediaPlayer.Loop = false;
            settings.Visual.Center = false;
            settings.Play.Render.Stream = 720;
            settings.Play.Render.StreamLowBW = false;
        });
    }
    void TearDown() override {
        for (auto& player : players_)
            player->Shutdown();
        if (engine_) engine_->StopTasks();
    }
    std::shared_ptr<MediaPlayer> NewPlayer(RenderTarget target = RenderTarget::OwnWindow,
                                           std::uint64_t window = 0) {
        auto player = MediaPlayer::Create(engine_, window, target);
        players_.push_back(player);
        return player;
    }
    bool LogHas(const std::string& part) {
        for (const auto& line : log_.Messages()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    data::LogCapture log_;
    StandIn standIn_;
    std::shared_ptr<MediaEngine> engine_ = [] {
        auto engine = std::make_shared<MediaEngine>(StandInPath(), "C:\\Kestrel\\youtube-dl.exe");
        engine->SetEventWait(std::chrono::milliseconds(20));
        return engine;
    }();
    std::vector<std::shared_ptr<MediaPlayer>> players_;
};

TEST_F(MediaPlayerTest, WithoutTheEngineFileOrOneExportThePlayersHaveNoEngine) {
    struct Case {
        std::string path, logged;
    };
    for (const Case& c : {Case{"/nonexistent/qvn-mp.dll", "/nonexistent/qvn-mp.dll"},
                          Case{StandInPath("standin_nowait"), "lacks mpv_wait_event"}}) {
        SCOPED_TRACE(c.path);
        log_.Clear();
        auto engine = std::make_shared<MediaEngine>(c.path);
        auto player = MediaPlayer::Create(engine, 0, RenderTarget::OwnWindow);
        EXPECT_FALSE(player->HasEngine());
        EXPECT_EQ(player->Get("volume"), "");
        player->Set("aid", "2");
        EXPECT_EQ(player->Fields().aid, "");
        EXPECT_EQ(engine->WorkerId(), std::thread::id()) << "no job was queued";
        EXPECT_TRUE(LogHas(c.logged));
    }
}

TEST_F(MediaPlayerTest, CreationSetsTheOptionsInOrderThenObservesTheProperties) {
    auto own = NewPlayer();
    ASSERT_TRUE(own->HasEngine());
    auto view = NewPlayer(RenderTarget::ImageView, 4242);
    const auto options = standIn_.Texts("option|");
    const std::vector<std::string> common = {
        "option|no-config|yes",
        "option|loop|no",
        "option|border|yes",
        "option|image-display-duration|5",
        "option|snap-window|yes",
        "option|title|QVN Kestrel - ${?media-title:${media-title}}${!media-title:No file}",
        "option|video-align-x|-1",
        "option|video-align-y|-1",
        "option|script-opts|osc-font_color=FF8080,osc-plot_color=80FF80,ytdl_path=C:\\Kestrel\\"
        "youtube-dl.exe",
        "option|cache-secs|20",
        "option|image-display-duration|5",
        "option|shuffle|no",
    };
    ASSERT_GE(options.size(), 2 * common.size());
    EXPECT_EQ(std::vector<std::string>(options.begin(), options.begin() + std::ssize(common)),
              common);
    std::vector<std::string> ownTail, viewTail;
    for (const auto& call : standIn_.Calls()) {
        if (call.text.rfind("option|", 0) != 0) continue;
        for (const auto* name : {"|input-default-bindings|", "|osd|", "|osc|", "|keep-open|",
                                 "|background|", "|wid|", "|ytdl-format|"}) {
            if (call.text.find(name) != std::string::npos) {
                (call.instance == 1 ? ownTail : viewTail).push_back(call.text);
            }
        }
    }
    const std::string format =
        "option|ytdl-format|best[height=720]/bestvideo[height=720]+bestaudio/"
        "bestvideo[height<720]+bestaudio/best[height<720]/bestvideo+bestaudio/best";
    EXPECT_THAT(ownTail, ElementsAre(format, "option|input-default-bindings|yes", "option|osd|yes",
                                     "option|osc|yes", "option|keep-open|yes"));
    EXPECT_THAT(viewTail, ElementsAre(format, "option|background|#FFFFFF", "option|osd|yes",
                                      "option|osc|yes", "option|wid|4242"));

    std::vector<std::string> observed;
    for (const auto& call : standIn_.Calls()) {
        if (call.instance == 1 && call.text.rfind("observe|", 0) == 0)
            observed.push_back(call.text);
    }
    ASSERT_EQ(observed.size(), kObservedProperties.size());
    for (std::size_t i = 0; i < observed.size(); ++i) {
        EXPECT_EQ(observed[i], "observe|" + std::string(kObservedProperties[i].first) + "|" +
                                   std::to_string(kObservedProperties[i].second));
    }
}

}  // namespace
}  // namespace kestrel::media
