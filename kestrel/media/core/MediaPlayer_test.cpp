#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/media/core/MediaPlayers.h"
#include "kestrel/media/core/PlayerOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "data/Log.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/PlayerFixture_test.h"

namespace kestrel::media {
namespace {

using test::MediaPlayerTest;
using test::StandIn;
using test::StandInPath;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(MediaPlayerTest, WithoutTheEngineFileOrOneExportThePlayersHaveNoEngine) {
    struct Case {
        std::string path, logged;
    };
    for (const Case& c : {Case{"/nonexistent/qvn-mp.dll", "/nonexistent/qvn-mp.dll"},
                          Case{StandInPath("standin_nowait"), "lacks mpv_wait_event"}}) {
        SCOPED_TRACE(c.path);
        log_.Clear();
        auto engine = std::make_shared<MediaEngine>(test::MediaTestContext(), c.path);
        auto player = MediaPlayer::Create(engine, 0, RenderTarget::OwnWindow);
        EXPECT_FALSE(player->HasEngine());
        EXPECT_EQ(player->Get("volume"), "");
        player->Set("aid", "2");
        EXPECT_EQ(player->Fields().aid, "");
        EXPECT_EQ(engine->WorkerId(), std::thread::id()) << "no job was queued";
        EXPECT_TRUE(LogHas(c.logged));
    }
}

TEST_F(MediaPlayerTest, CreationSetsTheOptionsInOrderAndHasObservedThePropertiesWhenItReturns) {
    // A load right after creation must find every property followed, or its changes are lost,
    // however slowly the engine takes the observations.
    standIn_.SlowObservations(10);
    auto own = NewPlayer();
    ASSERT_TRUE(own->HasEngine());
    EXPECT_EQ(standIn_.Texts("observe|").size(), kObservedProperties.size());
    standIn_.SlowObservations(0);
    auto view = NewPlayer(RenderTarget::ImageView, 4242);
    const auto options = standIn_.Texts("option|");
    const std::vector<std::string> common = {
        "option|config|no",
        "option|loop|no",
        "option|border|yes",
        "option|image-display-duration|5",
        "option|snap-window|yes",
        "option|title|QVN Kestrel - ${?media-title:${media-title}}${!media-title:No file}",
        "option|video-align-x|-1",
        "option|video-align-y|-1",
        "option|script-opts|ytdl_hook-ytdl_path=C:\\Kestrel\\youtube-dl.exe",
        "option|cache-secs|20",
        "option|image-display-duration|5",
        "option|shuffle|no",
    };
    ASSERT_GE(options.size(), 2 * common.size());
    EXPECT_EQ(std::vector<std::string>(options.begin(), options.begin() + std::ssize(common)),
              common);
    std::vector<std::string> ownTail, viewTail;
    const auto creates = standIn_.Calls();
    const int ownInstance = creates.front().instance;
    for (const auto& call : standIn_.Calls()) {
        if (call.text.rfind("option|", 0) != 0) continue;
        for (const auto* name : {"|input-default-bindings|", "|osd-level|", "|osc|", "|keep-open|",
                                 "|background|", "|wid|", "|ytdl-format|"}) {
            if (call.text.find(name) != std::string::npos) {
                (call.instance == ownInstance ? ownTail : viewTail).push_back(call.text);
            }
        }
    }
    const std::string format =
        "option|ytdl-format|best[height=720]/bestvideo[height=720]+bestaudio/"
        "bestvideo[height<720]+bestaudio/best[height<720]/bestvideo+bestaudio/best";
    EXPECT_THAT(ownTail,
                ElementsAre(format, "option|input-default-bindings|yes", "option|osd-level|1",
                            "option|osc|yes", "option|keep-open|yes"));
    EXPECT_THAT(viewTail, ElementsAre(format, "option|background|#FFFFFF", "option|osd-level|1",
                                      "option|osc|yes", "option|wid|4242"));

    std::vector<std::string> observed;
    for (const auto& call : standIn_.Calls()) {
        if (call.instance == ownInstance && call.text.rfind("observe|", 0) == 0)
            observed.push_back(call.text);
    }
    ASSERT_EQ(observed.size(), kObservedProperties.size());
    for (std::size_t i = 0; i < observed.size(); ++i) {
        EXPECT_EQ(observed[i], "observe|" + std::string(kObservedProperties[i].first) + "|" +
                                   std::to_string(kObservedProperties[i].second));
    }
}

// The calls of the player's waiting operations as the engine sees them.
TEST_F(MediaPlayerTest, CallsReachTheEngineInTheirForms) {
    auto player = NewPlayer();
    standIn_.Clear();
    player->SetVolume(150);
    player->SetSpeed(0);
    player->SetSpeed(250);
    player->Command({"stop"});
    player->Command({"loadfile", "/media/my films/a b.mkv"});
    player->Set("vid", std::string("1\0tail", 7));
    EXPECT_THAT(
        standIn_.Texts(""),
        ElementsAre("set|volume|100", "set|speed|0.01", "set|speed|2.50", "commandString|stop",
                    "command|loadfile|/media/my films/a b.mkv", "set|vid|1"));
}

TEST_F(MediaPlayerTest, SeekingAtSixtySecondsOfAFilmWithFramesAsksForExactness) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/media/film-d120.mkv"));
    player->SetPos(60, false);
    standIn_.Clear();
    player->SetPos(5, true);
    EXPECT_THAT(standIn_.Texts("command|seek"), ElementsAre("command|seek|65|absolute|exact"));
    EXPECT_EQ(player->Fields().position.seconds, 65);
}

// A seek the engine reports begun counts once, even when it has ended again before the player
// looks: the seek command then knows at once that its seek began, and waits out no begin it
// missed.
TEST_F(MediaPlayerTest, EachSeekTheEngineReportsBegunCountsOnce) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/media/film-d120.mkv"));
    const auto begun = [&] { return player->Fields().seeksBegun; };
    const std::uint64_t before = begun();
    player->SetPos(60, false);
    player->SetPos(5, true);
    EXPECT_TRUE(data::WaitUntil(
        "two seeks begun", [&] { return begun() >= before + 2; }, {}, std::chrono::milliseconds(10),
        std::chrono::seconds(20)));
    EXPECT_EQ(begun(), before + 2);
    EXPECT_FALSE(player->Fields().isSeeking);
}

// Regression: the stand-in read a duration from "-d" anywhere in the path, so a file in a test's
// folder "kestrel-dir-…" had none and never counted as loaded; the load waited out its three
// tries. Only the name gives a duration, and only with digits after "-d".
TEST_F(MediaPlayerTest, TheStandInReadsTheDurationFromTheNameAlone) {
    struct Case {
        const char* path;
        std::int64_t seconds;
    };
    auto player = NewPlayer();
    for (const Case& c :
         {Case{"/media/film-d120.mkv", 120}, Case{"/tmp/kestrel-dir-42/x.mp4", 60},
          Case{"/clips-d5/walk.mp4", 60}, Case{"/media/my-documentary-d30.mp4", 30}}) {
        EXPECT_TRUE(player->Load(c.path)) << c.path;
        EXPECT_EQ(player->Fields().duration.seconds, c.seconds) << c.path;
    }
}

// Regression: the stand-in's core never idled while a file paused, so each pause waited out its
// second for the idle core, on the GUI thread in the program's tests.
TEST_F(MediaPlayerTest, APauseSeesTheCoreIdleAndGoingOnSeesItRun) {
    auto player = NewPlayer();
    ASSERT_TRUE(LoadSeekable(*player, "/media/film-d120.mkv"));
    player->SetPause(true);
    EXPECT_TRUE(player->IsIdle());
    EXPECT_TRUE(player->Fields().isPaused);
    EXPECT_FALSE(LogHas("timeout")) << "the pause waited out its wait for the idle core";
    player->SetPause(false);
    EXPECT_TRUE(data::WaitUntil(
        "running", [&] { return !player->IsIdle(); }, {}, std::chrono::milliseconds(1),
        std::chrono::seconds(5)));
}

// Regression: a pause was measured against the engine's last report, which comes as an event
// after the change; a pause asked right after going on found the player still reported paused
// and was dropped, and the file played on.
TEST_F(MediaPlayerTest, APauseRightAfterGoingOnIsAskedOfTheEngine) {
    auto player = NewPlayer();
    ASSERT_TRUE(LoadSeekable(*player, "/media/film-d120.mkv"));
    player->SetPause(true);
    ASSERT_TRUE(player->Fields().isPaused);
    // The engine's reports wait while the requests are made, as a busy engine's do: its next
    // wait for events, after the change below is taken, holds.
    standIn_.Script(player->Handle(), "hold-wait 0.3");
    standIn_.Script(player->Handle(), "property duration 5 77");
    ASSERT_TRUE(data::WaitUntil(
        "held", [&] { return player->Fields().duration.seconds == 77; }, {},
        std::chrono::milliseconds(1), std::chrono::seconds(5)));
    standIn_.Clear();
    player->SetPause(false);
    EXPECT_FALSE(player->IsPaused());
    player->SetPause(true);
    EXPECT_TRUE(player->IsPaused());
    player->Start();
    player->Stop();
    EXPECT_THAT(standIn_.Texts("set|pause"),
                ElementsAre("set|pause|no", "set|pause|yes", "set|pause|no", "set|pause|yes"));
    // The engine's reports end where the requests did.
    EXPECT_TRUE(data::WaitUntil(
        "reported", [&] { return !player->Fields().pauseAsked.has_value(); }, {},
        std::chrono::milliseconds(1), std::chrono::seconds(5)));
    EXPECT_TRUE(player->Fields().isPaused);
}

TEST_F(MediaPlayerTest, EventsUpdateTheFieldsAndHarmlessErrorsAreDropped) {
    auto player = NewPlayer();
    void* handle = player->Handle();
    standIn_.Script(handle, "property pause 3 1");
    standIn_.Script(handle, "property audio-codec 1 pcm_float (PCM 32-bit floating point)");
    standIn_.Script(handle, "property video-codec 1 h264 (H.264 / AVC)");
    standIn_.Script(handle, "property duration 5 90.7");
    standIn_.Script(handle, "property stream-pos 6 12");  // another format: no value
    standIn_.Script(handle, "log 20 error Cannot seek in this stream.");
    standIn_.Script(handle, "event 26");
    ASSERT_TRUE(data::WaitUntil(
        "events", [&] { return player->Fields().duration.seconds == 90; }, {},
        std::chrono::milliseconds(1), std::chrono::seconds(5)));
    const auto fields = player->Fields();
    EXPECT_TRUE(fields.isPaused);
    EXPECT_EQ(fields.audioCodec, "pcm_");
    EXPECT_EQ(fields.videoCodec, "h264");
    EXPECT_EQ(fields.streamPos, 0);
    EXPECT_TRUE(data::WaitUntil(
        "log", [&] { return LogHas("mp error = Cannot seek in this stream."); }, {},
        std::chrono::milliseconds(1), std::chrono::seconds(5)));
    EXPECT_EQ(player->Fields().errmsg, "");

    standIn_.Script(handle, "log 20 error Failed to open x.");
    standIn_.Script(handle, "log 20 error A second error");
    ASSERT_TRUE(data::WaitUntil(
        "errmsg", [&] { return !player->Fields().errmsg.empty(); }, {},
        std::chrono::milliseconds(1), std::chrono::seconds(5)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(player->Fields().errmsg, "Failed to open x.");
}

TEST_F(MediaPlayerTest, TheEnginesOwnShutdownBringsANewExternalPlayer) {
    auto players = std::make_shared<MediaPlayers>(engine_);
    auto player = players->InitExternal();
    ASSERT_TRUE(player->HasEngine());
    EXPECT_EQ(players->InitExternal(), player);
    standIn_.Script(player->Handle(), "event 1");
    ASSERT_TRUE(data::WaitUntil(
        "replaced", [&] { return players->External() != player; }, {}, std::chrono::milliseconds(1),
        std::chrono::seconds(5)));
    players_.push_back(players->External());
    EXPECT_TRUE(players->External()->HasEngine());
    EXPECT_FALSE(player->HasEngine());
    EXPECT_TRUE(player->Fields().isPlaybackAbort);
    EXPECT_THAT(standIn_.Texts("destroy"), ElementsAre("destroy"));
    EXPECT_EQ(standIn_.Texts("create").size(), 2u);
}

// A call that hangs past the limit warns, gives up with the empty result, and leaves the worker
// to later calls once it returns.
TEST_F(MediaPlayerTest, AHangingCallWarnsAndGivesUp) {
    auto recording = std::make_shared<RecordingAssist>();
    RecordingAssist* assist = recording.get();
    ScopedAssist scoped(recording);
    auto player = NewPlayer();
    engine_->SetTimeLimit(std::chrono::milliseconds(300));
    standIn_.Script(player->Handle(), "set hang-1 answer");
    EXPECT_EQ(player->Get("hang-1"), "");
    EXPECT_TRUE(LogHas("TIMEOUT: SingleThreaded.Do()"));
    // The watchdog and the caller's limit run out together; either may come first.
    EXPECT_TRUE(data::WaitUntil(
        "watchdog", [&] { return LogHas("mp ------WATCHDOG------"); }, {},
        std::chrono::milliseconds(1), std::chrono::seconds(5)));
    EXPECT_TRUE(LogHas("mp ======WATCHDOG======"));
    EXPECT_THAT(assist->Recorded(), ElementsAre("SpeakAssist: MediaPlayer is not responding"));
    engine_->SetTimeLimit(std::chrono::seconds(30));
    standIn_.Script(player->Handle(), "set volume 75.000000");
    EXPECT_EQ(player->Volume(), 75);
}

TEST_F(MediaPlayerTest, TwoPlayersCallsFromTwoThreadsRunInQueueOrderOnTheWorker) {
    auto first = NewPlayer();
    auto second = NewPlayer();
    standIn_.Clear();
    std::thread a([&] {
        for (int i = 0; i < 20; ++i)
            first->Set("a", std::to_string(i));
    });
    std::thread b([&] {
        for (int i = 0; i < 20; ++i)
            second->Set("b", std::to_string(i));
    });
    a.join();
    b.join();
    std::set<std::string> threads;
    int lastA = -1, lastB = -1;
    for (const auto& call : standIn_.Calls()) {
        if (call.text.rfind("set|", 0) != 0) continue;
        threads.insert(call.thread);
        const int n = std::stoi(call.text.substr(4 + 2));
        int& last = call.text[4] == 'a' ? lastA : lastB;
        EXPECT_EQ(n, last + 1);
        last = n;
    }
    EXPECT_EQ(lastA, 19);
    EXPECT_EQ(lastB, 19);
    EXPECT_EQ(threads.size(), 1u);
}

}  // namespace
}  // namespace kestrel::media
