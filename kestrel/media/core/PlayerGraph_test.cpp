#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/ToolBox.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/media/core/PlayerFixture_test.h"

namespace kestrel::media {
namespace {

using test::MediaPlayerTest;
using ::testing::ElementsAre;

class PlayerGraphTest : public MediaPlayerTest {
  protected:
    // The colours are fixed because an unknown one is replaced at random, which would make two
    // rebuilds differ.
    void SetUp() override {
        MediaPlayerTest::SetUp();
        auto& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.Play.Render.Video = "Video + Spectrum + Wave";
            settings.Play.Render.Audio = "Spectrum + Wave";
            settings.Play.Render.VideoSpectrumColor = "intensity";
            settings.Play.Render.AudioSpectrumColor = "intensity";
            settings.Play.Render.VideoAspect = "original";
            settings.MediaPlayer.SymmetricalCrop = false;
        });
    }
    // A playing film under detection, given the same detection line fifty times.
    std::shared_ptr<MediaPlayer> DetectingFilm(const std::string& fields) {
        auto player = NewPlayer();
        EXPECT_TRUE(player->Load("/media/film.mkv"));
        // Set before the first line is scripted, since lines for a player that is not cropping are
        // dropped.
        player->Update([](PlayerFields& s) { s.crop.active = true; });
        for (int i = 0; i < 50; ++i) {
            standIn_.Script(player->Handle(), "log 50 v Parsed_bbox_0 " + fields);
        }
        return player;
    }
    // Picks the calls that set the graph, in the order they were made. The text starts with the
    // kind of call, "set" or "setAsync".
    std::vector<std::string> GraphSets() {
        std::vector<std::string> sets;
        for (const auto& text : standIn_.Texts("")) {
            if (text.find("|lavfi-complex|") != std::string::npos) sets.push_back(text);
        }
        return sets;
    }
};

// The one call is counted over the load and both rebuilds, as the record is not cleared in
// between.
TEST_F(PlayerGraphTest, AnUnchangedRebuildSetsTheGraphOnce) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/media/film.mkv"));
    player->SetWaveDisplay();
    player->SetWaveDisplay();
    const auto sets = GraphSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_THAT(sets[0],
                ::testing::StartsWith("setAsync|lavfi-complex|[aid1]asplit=3[ao][a1][a2]"));
    EXPECT_TRUE(player->Fields().isScaling);
}

TEST_F(PlayerGraphTest, APictureWithAGraphRemovesItWaiting) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/media/photo.jpg"));
    ASSERT_FALSE(player->Fields().filterGraph.empty());
    // Forgets the calls made by loading, so that only the removal is left to compare.
    standIn_.Clear();
    player->SetWaveDisplay();
    EXPECT_THAT(GraphSets(), ElementsAre("set|lavfi-complex|"));
    EXPECT_EQ(player->Fields().filterGraph, "");
}

TEST_F(PlayerGraphTest, DetectionLinesFromTheEngineCropThePicture) {
    // The kept rows run from 140 to 939, which makes 800; the width stays at 1920.
    auto player = DetectingFilm(
        "x1:0 x2:1919 y1:140 y2:939 w:1920 h:800 crop=1920:800:0:140 drawbox=0:140:1920:800");
    ASSERT_TRUE(data::WaitUntil(
        "cropped",
        [&] {
            return player->Fields().filterGraph.find("crop=w=1920:h=800:x=0:y=140,") !=
                   std::string::npos;
        },
        {}, std::chrono::milliseconds(5), std::chrono::seconds(5)));
    EXPECT_TRUE(LogHas("CROP 1920 x 1080 -> 1920 x 800"));
}

TEST_F(PlayerGraphTest, ACropOfAFewPixelsIsDroppedAndSaidSo) {
    // Records the speech in place of the real one while the scope lasts.
    auto assist = std::make_shared<RecordingAssist>();
    ScopedAssist scoped(assist);
    // The result is 1916x1074 in a film of 1920x1080, thus only 4 columns and 6 rows less.
    auto player = DetectingFilm(
        "x1:2 x2:1917 y1:3 y2:1076 w:1916 h:1074 crop=1916:1074:2:3 drawbox=2:3:1916:1074");
    ASSERT_TRUE(data::WaitUntil(
        "spoken", [&] { return !assist->Recorded().empty(); }, {}, std::chrono::milliseconds(5),
        std::chrono::seconds(5)));
    // Exactly one entry: the lines left over after the decision must not speak again.
    EXPECT_THAT(assist->Recorded(), ElementsAre("SpeakAssist: no Crop"));
    EXPECT_FALSE(player->Fields().crop.active);
}

TEST_F(PlayerGraphTest, StatusWordsAreRebuiltOnlyAfterAMarkedChange) {
    auto player = NewPlayer();
    ASSERT_TRUE(LoadSeekable(*player, "/media/film-d90000.mkv"));
    const auto first = player->Properties();
    EXPECT_THAT(first, ::testing::Contains("duration:01:00:00"));
    EXPECT_THAT(first, ::testing::Contains("dim:1920x1080"));
    // Changes the duration without setting infoChanged, so the words must still show the old hour.
    player->Update([](PlayerFields& s) { s.duration.seconds = 10; });
    EXPECT_EQ(player->Properties(), first);
}

}  // namespace
}  // namespace kestrel::media
