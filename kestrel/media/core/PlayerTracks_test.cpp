// A player's track switches as the engine sees them, the track menus filled from its tracks, and
// the program told of each player made anew.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/ToolBox.h"
#include "kestrel/media/core/MediaPlayers.h"
#include "kestrel/media/core/PlayerFixture_test.h"

namespace kestrel::media {
namespace {

using test::MediaPlayerTest;
using ::testing::ElementsAre;

// Ids count separately for each type, so "1" names both a video and an audio track. The first of
// each is selected, the second video has no frame rate, and there are no subtitles; the tests
// below rely on all of this.
constexpr const char* kTwoVariants =
    R"([{"id":1,"type":"video","selected":true,"demux-w":1280,"demux-h":720,"demux-fps":25},)"
    R"({"id":2,"type":"video","demux-w":1920,"demux-h":1080},)"
    R"({"id":1,"type":"audio","selected":true},{"id":2,"type":"audio"}])";

// Gives the tests a player with a known track list, and records the dialogs that its track
// switches ask for.
class PlayerTracksTest : public MediaPlayerTest {
  protected:
    void TearDown() override {
        engine_->SetServices({});
        MediaPlayerTest::TearDown();
    }
    // A player whose event task has taken the track list.
    std::shared_ptr<MediaPlayer> PlayerWithTracks(const std::string& trackList) {
        auto player = NewPlayer();
        // The list is changed on the engine's side, so it takes the same way to the player as a
        // real change would.
        standIn_.Script(player->Handle(), "set track-list " + trackList);
        EXPECT_TRUE(data::WaitUntil(
            "track list",
            [&] {
                // Until the event task has stored the list, a switch would find no tracks to pair.
                return player->Read([](const PlayerFields& s) { return s.trackList; }) == trackList;
            },
            {}, std::chrono::milliseconds(2), std::chrono::seconds(10)))
            << "the event task never took the track list";
        return player;
    }
    // Leaves out the sets whose name starts with "lavfi", so the tests compare the track choices
    // alone.
    std::vector<std::string> TrackSets() {
        std::vector<std::string> sets;
        for (const auto& text : standIn_.Texts("setAsync|")) {
            if (text.rfind("setAsync|lavfi", 0) != 0) sets.push_back(text);
        }
        return sets;
    }
    // The dialogs the switches ran under: title and line.
    std::vector<std::string> dialogs_;
    // To be called before a switch, as the player asks the engine for its services at each one.
    void RecordDialogs() {
        PlayerServices services;
        services.underProgress = [this](std::string_view title, std::string_view line,
                                        std::chrono::seconds expected, std::function<void()> job) {
            dialogs_.push_back(std::string(title) + "|" + std::string(line) + "|" +
                               std::to_string(expected.count()));
            // Runs the switch in place, so all its sets have been sent when the Select call
            // returns.
            job();
        };
        engine_->SetServices(services);
    }
};

TEST_F(PlayerTracksTest, AudioAndVideoSwitchesPairUnderTheirDialogAndSubtitlesSwitchAtOnce) {
    RecordDialogs();
    auto player = PlayerWithTracks(kTwoVariants);
    standIn_.Clear();
    player->SelectAudioTrack("2");
    // The chosen track is set first and its partner second, since the partner is chosen from the
    // tracks as read after the first set.
    EXPECT_THAT(TrackSets(), ElementsAre("setAsync|aid|2", "setAsync|vid|2"));
    standIn_.Clear();
    player->SelectAudioTrack("no");
    // "no" is not a positive number, so no partner is looked for and the video goes on.
    EXPECT_THAT(TrackSets(), ElementsAre("setAsync|aid|no"));
    standIn_.Clear();
    player->SelectVideoTrack("1");
    EXPECT_THAT(TrackSets(), ElementsAre("setAsync|vid|1", "setAsync|aid|1"));
    standIn_.Clear();
    player->SelectSubtitleTrack("no");
    EXPECT_THAT(TrackSets(), ElementsAre("setAsync|sid|no"));
    // Three entries for four switches: the subtitle switch runs without a dialog.
    EXPECT_THAT(dialogs_, ElementsAre("Audio rendering|switching track|10",
                                      "Audio rendering|switching track|10",
                                      "Video rendering|switching track|10"));
}

TEST_F(PlayerTracksTest, TheTrackMenusShowThePlayersTracksAndItsVideoFormatBecomesTheMedias) {
    auto player = PlayerWithTracks(kTwoVariants);
    auto menu = [] {
        return std::make_shared<MenuActions>(kTrackMenuEntries, true, false, nullptr);
    };
    const TrackMenus menus{menu(), menu(), menu(), nullptr};
    player->DeclareMenuActions(menus);
    // The entry for no track comes first, so video #1 stands at index 1. The second video's title
    // ends after its size because its frame rate is not known.
    EXPECT_THAT(menus.video->Titles(),
                ElementsAre("no video", "video #1: 1280x720 25fps", "video #2: 1920x1080"));
    EXPECT_TRUE(menus.video->Entries()[1].Checked);
    // With no subtitle track in the list, the first entry is the one marked.
    EXPECT_TRUE(menus.subtitle->Entries()[0].Checked);
    const MediaFormat media = player->Read([](const PlayerFields& s) { return s.media; });
    // The figures are those of the selected video, 1280x720 at 25, not of the larger second one.
    // Only figures above zero are written to the media.
    EXPECT_EQ(media.size.width, 1280);
    EXPECT_EQ(media.size.height, 720);
    EXPECT_EQ(media.fps, 25);
}

// Made, asked for again, shut down and made once more: that is two players and so two notices.
TEST_F(PlayerTracksTest, TheProgramIsToldOfEachPlayerMadeAnewOnce) {
    std::mutex mutex;
    std::vector<std::shared_ptr<MediaPlayer>> created;
    PlayerServices services;
    services.notice = [&](PlayerNotice notice, const std::shared_ptr<MediaPlayer>& player) {
        std::lock_guard lock(mutex);
        if (notice == PlayerNotice::Created) created.push_back(player);
    };
    engine_->SetServices(services);
    auto players = std::make_shared<MediaPlayers>(engine_);
    auto internal = players->InitInternal(0);
    EXPECT_EQ(players->InitInternal(0), internal);  // one with an engine stays
    // Shutting down takes the engine from the player, so the next InitInternal has to make a new
    // one.
    internal->Shutdown();
    auto again = players->InitInternal(0);
    again->Shutdown();
    std::lock_guard lock(mutex);
    // Compares the pointers, so it checks which players were reported and in what order, and that
    // nothing else was.
    EXPECT_THAT(created, ElementsAre(internal, again));
}

}  // namespace
}  // namespace kestrel::media
