#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "data/ToolBox.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/media/core/MediaPlayers.h"
#include "kestrel/media/core/PlayerFixture_test.h"

namespace kestrel::media {
namespace {

using test::MediaPlayerTest;
using ::testing::ElementsAre;

class PlaybackStepsTest : public MediaPlayerTest {
  protected:
    // The services' callbacks capture locals of the test body, which are gone by now, so they are
    // dropped before the base class tears down. The desktop settings outlive the fixture and are
    // reset so that the next test starts from the defaults.
    void TearDown() override {
        engine_->SetServices({});
        MediaPlayerTest::TearDown();
        auto& settings = kestrelSettings();
        settings.Exclusive([&] { settings.Play.Desktop = {}; });
    }
    // Matches the whole text, so a call with further arguments is not counted. Texts, by contrast,
    // is given only the beginning of a call.
    std::size_t Count(const std::string& text) {
        std::size_t count = 0;
        for (const auto& call : standIn_.Calls())
            count += call.text == text;
        return count;
    }
};

TEST_F(PlaybackStepsTest, FrameStepsStopAtTheEndsAndAtTheTarget) {
    struct Case {
        std::int64_t at, of, count;
        std::size_t forward, back;
        std::int64_t after;
    };
    // At frame 10 of 12, a step of 3 sends two frame-steps and ends at 12, while -3 sends three
    // back steps and ends at 7. At frame 1, -5 sends a single back step and ends at 0. A count of
    // 0 sends nothing.
    for (const Case& c : {Case{10, 12, 3, 2, 0, 12}, Case{10, 12, -3, 0, 3, 7},
                          Case{1, 12, -5, 0, 1, 0}, Case{4, 12, 0, 0, 0, 4}}) {
        auto player = NewPlayer();
        // Nothing is loaded here: position and length come straight from the case, and a file name
        // is needed because a player without one does not step.
        player->Update([&](PlayerFields& s) {
            s.file = "/films/clip.mp4";
            s.position.frames = c.at;
            s.duration.frames = c.of;
        });
        standIn_.Clear();
        player->Step(c.count, true);
        EXPECT_EQ(Count("commandString|frame-step"), c.forward) << c.at << " by " << c.count;
        EXPECT_EQ(Count("commandString|frame-back-step"), c.back) << c.at << " by " << c.count;
        EXPECT_EQ(player->Fields().position.frames, c.after);
    }
}

TEST_F(PlaybackStepsTest, SecondStepsSeekOneSecondAtATimeUpToTheEnd) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/films/walk-d60.mp4"));
    player->SetPos(58, false);
    // Drops the seek that SetPos sent, so that the list below holds the step's own seeks only.
    standIn_.Clear();
    player->Step(5, false);
    // Five seconds from 58 would reach 63, but the end is at 60: two seeks go out and the other
    // three are never sent. The steps ask for exact seeks, which SetPos does not.
    EXPECT_THAT(standIn_.Texts("command|seek"),
                ElementsAre("command|seek|59|absolute|exact", "command|seek|60|absolute|exact"));
    EXPECT_EQ(player->Fields().position.seconds, 60);
}

// Regression: the engine reports a seek under way only once it runs, which a busy machine delays
// past the seek's first look for it; the seek returned at once, and a frame step right after it
// went to an engine still seeking, whose seek swallowed the step.
TEST_F(PlaybackStepsTest, AFrameStepAfterASeekGoesOnceTheEngineHasEndedTheSeek) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/films/walk-d60.mp4"));
    ASSERT_TRUE(data::WaitUntil(
        "seekable", [&] { return player->Fields().isSeekable; }, {}, std::chrono::milliseconds(10),
        std::chrono::seconds(20)));
    standIn_.Script(player->Handle(), "quiet-seeks 500 1");
    standIn_.Clear();
    player->SetPos(0, false);
    player->Step(1, true);
    std::vector<std::string> order;
    // Only the order of these three matters, so other calls are passed over. The seek is matched
    // by its beginning, whatever its arguments, and a second seek would fail the comparison too.
    for (const auto& call : standIn_.Calls()) {
        if (call.text == "seek ended" || call.text.rfind("command|seek", 0) == 0 ||
            call.text == "commandString|frame-step") {
            order.push_back(call.text);
        }
    }
    EXPECT_THAT(order,
                ElementsAre("command|seek|0|absolute", "seek ended", "commandString|frame-step"));
}

// Regression: a stop that broke off a seek left the player seeking for good (the engine's
// "seeking" goes unavailable then, not "no"), so a waited unload sent its stop three times, waited
// each out and left a player that never counted as idle.
TEST_F(PlaybackStepsTest, AWaitedUnloadThatBreaksOffASeekLeavesAnIdlePlayer) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/films/walk-d60.mp4"));
    standIn_.Script(player->Handle(), "slow-seeks 60000 1");
    // Sent as a raw command, and then waited for until the player reports the seek: the unload
    // below has to meet a seek that is really under way.
    player->Command({"seek", "30", "absolute"});
    ASSERT_TRUE(data::WaitUntil(
        "seeking", [&] { return player->IsSeeking(); }, {}, std::chrono::milliseconds(10),
        std::chrono::seconds(20)));
    standIn_.Clear();
    player->Unload(true);
    EXPECT_EQ(Count("commandString|stop"), 1u);
    EXPECT_FALSE(player->IsSeeking());
    EXPECT_TRUE(player->IsIdle());
}

TEST_F(PlaybackStepsTest, WithoutAFileOrAnEngineNothingSteps) {
    auto player = NewPlayer();
    standIn_.Clear();
    player->Step(3, true);
    player->Step(3, false);
    EXPECT_TRUE(standIn_.Calls().empty());
    // The library path does not exist, so this player has no engine. It does get a file, which
    // leaves the missing engine as the only reason not to step.
    auto engineless = MediaPlayer::Create(
        std::make_shared<MediaEngine>(test::MediaTestContext(), "/nonexistent/qvn-mp.dll"), 0,
        RenderTarget::OwnWindow);
    engineless->Update([](PlayerFields& s) { s.file = "/films/clip.mp4"; });
    engineless->Step(3, false);
    EXPECT_EQ(engineless->PlayNextFile(), "");
}

TEST_F(PlaybackStepsTest, ABurstOfTrackChangesRebuildsTheTrackMenusOnce) {
    // The full second: a loaded machine does not split the burst.
    engine_->SetMenuDelay(std::chrono::seconds(1));
    // Atomic because the notice may arrive on another thread while the test polls the count.
    std::atomic<int> rebuilt = 0;
    PlayerServices services;
    services.notice = [&](PlayerNotice notice, const std::shared_ptr<MediaPlayer>&) {
        if (notice == PlayerNotice::TrackMenus) ++rebuilt;
    };
    engine_->SetServices(services);
    auto player = NewPlayer();
    for (const char* change : {"property vid 1 1", "property aid 1 2", "property sid 1 no"})
        standIn_.Script(player->Handle(), change);
    ASSERT_TRUE(data::WaitUntil(
        "rebuilt", [&] { return rebuilt.load() > 0; }, {}, std::chrono::milliseconds(10),
        std::chrono::seconds(5)));
    // The wait above ends at the first rebuild. This pause gives a second one time to show up;
    // without it the count would be read too early to tell one from two.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(rebuilt.load(), 1);
}

TEST_F(PlaybackStepsTest, LoadsAndUnloadsRefreshThePlayControls) {
    std::atomic<int> refreshed = 0;
    PlayerServices services;
    services.notice = [&](PlayerNotice notice, const std::shared_ptr<MediaPlayer>&) {
        if (notice == PlayerNotice::Controls) ++refreshed;
    };
    engine_->SetServices(services);
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/films/walk-d60.mp4"));
    // How many refreshes a load causes is left open, at least one. The unload is measured against
    // this count and must add exactly one, already given when Unload returns.
    const int afterLoad = refreshed.load();
    EXPECT_GE(afterLoad, 1);
    player->Unload(false);
    EXPECT_EQ(refreshed.load(), afterLoad + 1);
}

TEST_F(PlaybackStepsTest, PredicatesReadTheFileKindAndTheCropState) {
    struct Case {
        std::string file;
        VideoCrop crop;
        bool video, sound, list, cropStarting, cropRunning;
    };
    // An active crop without a size is still starting; once it has a size it is running. The cases
    // also show that upper-case extensions count and that the crop state does not depend on the
    // kind of file.
    const VideoCrop starting{.size = {}, .active = true};
    const VideoCrop running{.size = {1920, 800}, .active = true};
    for (const Case& c : {Case{"/films/a.MKV", starting, true, false, false, true, false},
                          Case{"/songs/b.mp3", {}, false, true, false, false, false},
                          Case{"/lists/c.M3U8", running, false, false, true, false, true},
                          Case{"", {}, false, false, false, false, false}}) {
        auto player = NewPlayer();
        player->Update([&](PlayerFields& s) {
            s.file = c.file;
            s.crop = c.crop;
        });
        EXPECT_EQ(player->IsVideo(), c.video) << c.file;
        EXPECT_EQ(player->IsSound(), c.sound) << c.file;
        EXPECT_EQ(player->IsPlayList(), c.list) << c.file;
        EXPECT_EQ(player->IsCropStarting(), c.cropStarting) << c.file;
        EXPECT_EQ(player->IsCropRunning(), c.cropRunning) << c.file;
    }
}

TEST_F(PlaybackStepsTest, OnlyTheExternalPlayerIsTheDesktopBackground) {
    auto& settings = kestrelSettings();
    settings.Exclusive([&] { settings.Play.Desktop.Use = true; });
    // Both the setting and the Window target are needed. Each check makes a new player after the
    // setting was changed, so nothing is shown here about a player that already exists.
    EXPECT_TRUE(NewPlayer(RenderTarget::Window, 1)->IsDesktopBackground());
    EXPECT_FALSE(NewPlayer(RenderTarget::ImageView, 1)->IsDesktopBackground());
    settings.Exclusive([&] { settings.Play.Desktop.Use = false; });
    EXPECT_FALSE(NewPlayer(RenderTarget::Window, 1)->IsDesktopBackground());
}

TEST_F(PlaybackStepsTest, AWindowThatCannotBeMeasuredIsForgotten) {
    auto player = NewPlayer();
    player->Update([](PlayerFields& s) {
        s.media.size = {1920, 1080};
        s.hwnd = 0x7fff0001;  // no such window
    });
    player->UpdateSize(false);
    EXPECT_EQ(player->Fields().hwnd, 0u);
    // The first call only has to drop the dead handle. This one runs without a window, and the
    // display then takes the media's own size at scale 1.
    player->UpdateSize(false);
    const auto fields = player->Fields();
    EXPECT_EQ(fields.display.size, (MediaSize{1920, 1080}));
    EXPECT_EQ(fields.scale, 1);
}

TEST_F(PlaybackStepsTest, AWebStreamLoadsUnderTheProgressDialogAndTitlesArePassedOn) {
    std::mutex mutex;
    std::vector<std::string> shown, titles;
    PlayerServices services;
    services.underProgress = [&](std::string_view title, std::string_view action,
                                 std::chrono::seconds expected, std::function<void()> load) {
        {
            // The lock ends before load() runs: loading can bring a title, whose callback takes
            // this same mutex, and a std::mutex must not be locked twice by one thread.
            std::lock_guard lock(mutex);
            shown = {std::string(title), std::string(action), std::to_string(expected.count())};
        }
        // The service has to run the load itself; otherwise the stream would never start.
        load();
    };
    services.playedTitle = [&](const std::string& title) {
        std::lock_guard lock(mutex);
        titles.push_back(title);
    };
    engine_->SetServices(services);
    auto player = NewPlayer();
    EXPECT_TRUE(player->LoadWebStream("http://tv.example/news-d100", "News"));
    ASSERT_TRUE(data::WaitUntil(
        "title",
        [&] {
            std::lock_guard lock(mutex);
            return !titles.empty();
        },
        {}, std::chrono::milliseconds(10), std::chrono::seconds(5)));
    std::lock_guard lock(mutex);
    EXPECT_THAT(shown, ElementsAre("Web stream", "Starting webstream News", "30"));
    EXPECT_EQ(titles.front(), "news-d100");
}

class ExitPlayersTest : public PlaybackStepsTest {
  protected:
    // Copies the settings under their lock, so the checks read one consistent state.
    DesktopPlay Desktop() {
        auto& settings = kestrelSettings();
        return settings.Exclusive([&] { return settings.Play.Desktop; });
    }
    // Built with the fixture object, before SetUp runs, so it takes engine_ as the base class's
    // construction left it.
    std::shared_ptr<MediaPlayers> both_ = std::make_shared<MediaPlayers>(engine_);
};

TEST_F(ExitPlayersTest, TheDesktopPlayerKeepsItsFileAndPositionAndBothPlayersEnd) {
    auto& settings = kestrelSettings();
    settings.Exclusive([&] { settings.Play.Desktop.Use = true; });
    auto external = both_->InitExternal();
    auto internal = both_->InitInternal(0);
    ASSERT_TRUE(external->Load("/films/sea-d90.mp4"));
    external->SetPos(20, false);
    both_->Exit();
    const DesktopPlay kept = Desktop();
    EXPECT_TRUE(kept.Use);
    EXPECT_EQ(kept.File, "/films/sea-d90.mp4");
    EXPECT_EQ(kept.Pos, 20);
    EXPECT_FALSE(kept.Mute);
    // The test still holds both players, so it is Exit that ends the engines, not the last
    // reference going away.
    EXPECT_FALSE(external->HasEngine());
    EXPECT_FALSE(internal->HasEngine());
    EXPECT_EQ(standIn_.Texts("destroy").size(), 2u);
}

TEST_F(ExitPlayersTest, AnIdleDesktopPlayerClearsTheResumeDataWithMuteOn) {
    auto& settings = kestrelSettings();
    settings.Exclusive([&] {
        // Values that differ from the expected ones, so the checks prove that Exit wrote all
        // three: the file emptied, 12 turned to 0 and mute switched on.
        settings.Play.Desktop = {
            .Use = true, .File = "/films/old.mp4", .Pos = 12, .Speed = 0, .Mute = false};
    });
    both_->InitExternal();
    both_->Exit();
    const DesktopPlay kept = Desktop();
    EXPECT_EQ(kept.File, "");
    EXPECT_EQ(kept.Pos, 0);
    EXPECT_TRUE(kept.Mute);
}

}  // namespace
}  // namespace kestrel::media
