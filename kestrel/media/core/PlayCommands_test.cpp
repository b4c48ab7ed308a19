// The play commands over the stand-in engine: stepping by frames and minutes, the toggles, the
// move to the desktop, the expansion into the external player, the file lists and the import's
// target.

#include "kestrel/media/core/PlayCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/Path.h"
#include "kestrel/media/core/PlayerFixture_test.h"

namespace kestrel::media {
namespace {

using test::MediaPlayerTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds kept settings and a ready film to the player fixture. The commands write to the settings
// object that kestrelSettings() hands out to every test, so the Play and MediaPlayer parts are
// saved before each test and put back after it; otherwise a toggled mute or full screen would leak
// into the next one.
class PlayCommandsTest : public MediaPlayerTest {
  protected:
    void SetUp() override {
        MediaPlayerTest::SetUp();
        auto& settings = kestrelSettings();
        // Saved before the first change below, or the restored settings would already contain the
        // test's own value.
        kept_ = settings.Exclusive([&] { return std::pair{settings.Play, settings.MediaPlayer}; });
        // The picture as it is: no filter graph of the player's own.
        settings.Exclusive([&] { settings.Play.Render.Video = "Video"; });
    }
    void TearDown() override {
        // The base teardown goes first, so that whatever it may still change in these two parts of
        // the settings is undone by the restore as well.
        MediaPlayerTest::TearDown();
        auto& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.Play = kept_.first;
            settings.MediaPlayer = kept_.second;
        });
    }
    // A two-minute film at 60 s, its picture in use unless said.
    std::shared_ptr<MediaPlayer> FilmAtSixty(bool video = true) {
        auto player = NewPlayer();
        EXPECT_TRUE(player->Load("/films/walk-d120.mp4"));
        player->SetPos(60, false);
        // The fields are set by hand so that they agree with each other: 120 s at 25 frames per
        // second are 3000 frames, and 60 s are frame 1500. A test that needs another situation
        // changes single fields afterwards.
        player->Update([&](PlayerFields& s) {
            s.uses.video = video;
            s.duration.seconds = 120;
            s.duration.frames = 3000;
            s.media.fps = 25;
            s.position.frames = 1500;
            s.isSeekable = true;
            s.filterGraph.clear();
        });
        // Drops the calls made by loading and seeking, so that a test sees only what its own
        // command sent.
        standIn_.Clear();
        return player;
    }
    // Counts calls whose whole text is equal, which suits the repeated identical frame steps;
    // Texts, in contrast, picks calls by how they begin.
    std::size_t Count(const std::string& text) {
        std::size_t count = 0;
        for (const auto& call : standIn_.Calls())
            count += call.text == text;
        return count;
    }

    std::pair<PlaySettings, MediaPlayerSettings> kept_;
};

TEST_F(PlayCommandsTest, OneSecondOnStepsTenFramesOrSeeksWhereFramesDoNotCount) {
    // One situation of the player with the number of frame steps and the seeks that ten frames on
    // must cause in it.
    struct Case {
        const char* name;
        bool video;
        std::string graph;
        std::int64_t frames;
        std::size_t steps;
        std::vector<std::string> seeks;
    };
    // Each case differs from the first in one condition. Steps and seeks exclude each other: ten
    // steps and no seek, one seek to 60 + 10 = 70 s and no step, or neither when no picture is in
    // use.
    for (const Case& c : {
             Case{"frames known", true, "", 3000, 10, {}},
             Case{"a filter graph",
                  true,
                  "[vid1]scale=640:-1[vo]",
                  3000,
                  0,
                  {"command|seek|70|absolute|exact"}},
             Case{"no frame count", true, "", 0, 0, {"command|seek|70|absolute|exact"}},
             Case{"no picture in use", false, "", 3000, 0, {}},
         }) {
        // A new player for each case, so no position or pause carries over from the one before.
        auto player = FilmAtSixty(c.video);
        player->Update([&](PlayerFields& s) {
            s.filterGraph = c.graph;
            s.duration.frames = c.frames;
        });
        // Cleared once more after the update, so the counts begin right before the command.
        standIn_.Clear();
        StepFrames(*player, 10);
        EXPECT_EQ(Count("commandString|frame-step"), c.steps) << c.name;
        EXPECT_EQ(standIn_.Texts("command|seek"), c.seeks) << c.name;
    }
}

TEST_F(PlayCommandsTest, AMinuteOnStepsSecondsThroughAFileAndSeeksAStreamOnce) {
    auto player = FilmAtSixty();
    // With the end at 62 s, a minute on from 60 s has room for only two steps.
    player->Update([](PlayerFields& s) { s.duration.seconds = 62; });
    StepSeconds(*player, 60);
    // Stepping stops at the end of the film: 61 and 62 are sought, and the other 58 seconds cause
    // no call.
    EXPECT_THAT(standIn_.Texts("command|seek"),
                ElementsAre("command|seek|61|absolute|exact", "command|seek|62|absolute|exact"));
    EXPECT_EQ(standIn_.Texts("set|pause").size(), 1u) << "stepping pauses first";

    auto stream = FilmAtSixty();
    // The address alone makes the player count as a stream; the film's picture and its length of
    // 120 s stay as they were.
    stream->Update([](PlayerFields& s) { s.url = "https://tv.example/live"; });
    StepSeconds(*stream, 60);
    // One seek straight to 60 + 60 = 120 s, with no second in between.
    EXPECT_THAT(standIn_.Texts("command|seek"), ElementsAre("command|seek|120|absolute|exact"));
}

TEST_F(PlayCommandsTest, AMinuteOnWithSlowSeeksStopsSteppingAfterTenSecondsAndSeeksThere) {
    auto player = FilmAtSixty();
    // Each second takes 2.5 s: the fourth step ends past the stepping's 10 s.
    standIn_.Script(player->Handle(), "slow-seeks 2500 4");
    StepSeconds(*player, 60);
    // Four steps of 2.5 s use up the 10 s, and the rest is covered by a single seek to the target
    // of 60 + 60 = 120 s. That last seek is sent without "exact", unlike the steps.
    EXPECT_THAT(standIn_.Texts("command|seek"),
                ElementsAre("command|seek|61|absolute|exact", "command|seek|62|absolute|exact",
                            "command|seek|63|absolute|exact", "command|seek|64|absolute|exact",
                            "command|seek|120|absolute"));
    // The player ends where uninterrupted stepping would have ended.
    EXPECT_EQ(player->Fields().position.seconds, 120);
}

TEST_F(PlayCommandsTest, MuteAndPauseTurnTheOtherWayAndAreKept) {
    auto player = FilmAtSixty();
    EXPECT_TRUE(ToggleMute(*player));
    EXPECT_TRUE(kestrelSettings().Exclusive([] { return kestrelSettings().Play.mute; }));
    // Makes the engine itself report that it is muted, so the second toggle has to turn the sound
    // on again.
    standIn_.Script(player->Handle(), "set mute yes");
    EXPECT_FALSE(ToggleMute(*player));
    EXPECT_THAT(standIn_.Texts("set|mute"), ElementsAre("set|mute|yes", "set|mute|no"));

    // Works because FilmAtSixty marks the film as seekable; a player that is not seekable ignores
    // the pause.
    EXPECT_TRUE(TogglePause(*player));
    EXPECT_TRUE(kestrelSettings().Exclusive([] { return kestrelSettings().Play.pause; }));
    EXPECT_THAT(standIn_.Texts("set|pause"), ElementsAre("set|pause|yes"));
}

TEST_F(PlayCommandsTest, TheDesktopMoveLoadsTheFileAgainAtTheSameSecondUnpaused) {
    auto player = FilmAtSixty();
    // A second other than the fixture's 60, so a place that was merely left over cannot pass for
    // the one carried over.
    player->SetPos(42, false);
    standIn_.Clear();
    MovePlayerTo(*player, 65552);
    EXPECT_THAT(standIn_.Texts("option|wid"), ElementsAre("option|wid|65552"));
    EXPECT_THAT(standIn_.Texts("command|loadfile"),
                ElementsAre("command|loadfile|/films/walk-d120.mp4"));
    const auto seeks = standIn_.Texts("command|seek");
    // An empty result would make back() undefined, so the test has to stop here.
    ASSERT_FALSE(seeks.empty());
    // Only the last seek decides where the film goes on; earlier ones are allowed.
    EXPECT_EQ(seeks.back(), "command|seek|42|absolute");
    EXPECT_FALSE(player->IsPaused());
    EXPECT_EQ(player->Fields().file, "/films/walk-d120.mp4");
}

TEST_F(PlayCommandsTest, ExpandingWhileNothingPlaysOnlyTurnsFullScreenOn) {
    auto internal = NewPlayer(RenderTarget::ImageView);
    auto external = NewPlayer();
    // Turned off first, so that the true found below can only come from the command.
    kestrelSettings().Exclusive([] { kestrelSettings().Play.FullScreen = false; });
    standIn_.Clear();
    // Both players exist but hold nothing, so there is nothing to move and the answer is false.
    EXPECT_FALSE(ExpandToFullScreen(kestrelSettings(), internal.get(), external.get()));
    EXPECT_TRUE(kestrelSettings().Exclusive([] { return kestrelSettings().Play.FullScreen; }));
    EXPECT_THAT(standIn_.Texts("setAsync|fs"), ElementsAre("setAsync|fs|yes"));
    // The prefix covers both "command|" and "commandString|" calls, so a stray unload command
    // would be noticed too.
    EXPECT_THAT(standIn_.Texts("command"), IsEmpty()) << "nothing loaded, nothing sought";
}

TEST_F(PlayCommandsTest, ExpandingMovesTheInternalPlayersFileOutAtItsPlace) {
    auto internal = NewPlayer(RenderTarget::ImageView);
    auto external = NewPlayer();
    ASSERT_TRUE(internal->Load("/films/walk-d120.mp4"));
    // The place to be carried over; the external player has loaded nothing yet and so cannot be at
    // 30 s by itself.
    internal->SetPos(30, false);
    standIn_.Clear();
    EXPECT_TRUE(ExpandToFullScreen(kestrelSettings(), internal.get(), external.get()));
    // The internal player must have let go of the file, or both would play it at once.
    EXPECT_EQ(internal->Fields().file, "");
    EXPECT_EQ(external->Fields().file, "/films/walk-d120.mp4");
    EXPECT_EQ(external->Fields().position.seconds, 30);
    EXPECT_FALSE(external->IsPaused());
}

TEST_F(PlayCommandsTest, TheListsTakeTheirKindInOrderAndAnEmptyListStillUnloads) {
    // The kinds are mixed and out of order, one extension is in capitals, and the text file
    // belongs to none of the lists.
    const std::vector<std::string> files = {"C:\\m\\b.MP3",    "C:\\m\\a.jpg", "C:\\m\\c.mkv",
                                            "C:\\m\\news.url", "C:\\m\\d.wav", "C:\\m\\e.txt"};
    // b comes before d as in the input; the lists are filtered, not sorted.
    EXPECT_THAT(PathsOfKind(kestrelSettings(), files, ListedKind::Sound),
                ElementsAre("C:\\m\\b.MP3", "C:\\m\\d.wav"));
    EXPECT_THAT(PathsOfKind(kestrelSettings(), files, ListedKind::Image),
                ElementsAre("C:\\m\\a.jpg"));
    EXPECT_THAT(PathsOfKind(kestrelSettings(), files, ListedKind::Video),
                ElementsAre("C:\\m\\c.mkv"));
    EXPECT_THAT(PathsOfKind(kestrelSettings(), files, ListedKind::WebLink),
                ElementsAre("C:\\m\\news.url"));

    auto player = FilmAtSixty();
    // An empty choice still gives a play list with its title and no items, and replaces the film
    // that was loaded.
    const MediaPlayList* none = player->LoadFiles({});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Title, "Selected files");
    EXPECT_EQ(none->By, "you");
    EXPECT_TRUE(none->Items.empty());
    EXPECT_EQ(player->Fields().file, "") << "the player was not unloaded";
    // Exactly one clear, even though there is nothing to add after it.
    EXPECT_THAT(standIn_.Texts("commandString|playlist-clear"),
                ElementsAre("commandString|playlist-clear"));

    const MediaPlayList* three = player->LoadFiles({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->Items.size(), 3u);
    // Numbers start at 1, so the item at index 2 has number 3.
    EXPECT_EQ(three->Items[2]->Number, 3);
    // The title is the file name without folder and extension.
    EXPECT_EQ(three->Items[0]->Title, "a");
    EXPECT_EQ(three->Items[0]->ListTitle, "Selected files");
    // The first file is loaded in place of what was there and the others are appended; loading
    // each without "append" would leave only the last.
    EXPECT_THAT(standIn_.Texts("command|loadfile"),
                ElementsAre("command|loadfile|/m/a.mp3", "command|loadfile|/m/b.mp3|append",
                            "command|loadfile|/m/c.mp3|append"));
}

TEST_F(PlayCommandsTest, AnImportWithoutACurrentFolderGoesToTheDownloadsFolder) {
    // Built with JoinPath, so the expected texts use the same separator as the code under test.
    const std::string downloads = data::JoinPath("Users", "me", "Downloads", "Kestrel");
    EXPECT_EQ(ImportTarget("films", downloads), data::JoinPath("films", "video.mp4"));
    EXPECT_EQ(ImportTarget("", downloads), data::JoinPath(downloads, "video.mp4"));
}

TEST_F(PlayCommandsTest, TheStripReadsTheInternalPlayer) {
    auto player = FilmAtSixty();
    // Set directly in the fields, which is where the strip's inputs take the pause, the seekable
    // state and the address from.
    player->Update([](PlayerFields& s) {
        s.isSeekable = true;
        s.isPaused = true;
        s.url = "https://tv.example/watch";
    });
    // The mute is read through the player from the engine, so it is scripted there and not set
    // among the fields.
    standIn_.Script(player->Handle(), "set mute yes");
    kestrelSettings().Exclusive([] {
        kestrelSettings().MediaPlayer.Allow.Download = true;
        kestrelSettings().MediaPlayer.SharedMute = false;
    });
    const StripLook look =
        StripLookFor(StripInputsOf(kestrelSettings(), player.get(), false, false));
    // The icon shows what a press would do: a paused player offers "play".
    EXPECT_EQ(look.pauseIcon, "play");
    EXPECT_TRUE(look.pauseVisible);
    EXPECT_EQ(look.muteIcon, "nosound");
    EXPECT_TRUE(look.downloadVisible);
    // Without an internal player no field is read from one, and the strip offers to start it.
    EXPECT_EQ(StripLookFor(StripInputsOf(kestrelSettings(), nullptr, false, false)).startStopIcon,
              "start");
}

}  // namespace
}  // namespace kestrel::media
