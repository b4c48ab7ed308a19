/*
 * Tests how the subtitle and on-screen looks travel from the settings to the joined players, and
 * how a look is corrected, reset and asked for its language code. Recording players keep each look
 * they are handed, so the tests can count the pushes as well as compare the contents. A player
 * stays joined as long as its handle lives, which the helper below uses to end it on return.
 */
#include "kestrel/common/core/MediaAppearance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/common/core/RecordingAppearancePlayer.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

// Two players join, take one push of each look and leave.
std::pair<std::shared_ptr<RecordingAppearancePlayer>, std::shared_ptr<RecordingAppearancePlayer>>
PushBothLooksToTwoPlayers(KestrelSettings& settings) {
    auto internal = std::make_shared<RecordingAppearancePlayer>();
    auto external = std::make_shared<RecordingAppearancePlayer>();
    // The handles are locals, so both players leave when this function returns; the returned
    // pointers keep the players themselves alive for the checks.
    const auto joinedInternal = JoinAppearancePlayer(internal);
    const auto joinedExternal = JoinAppearancePlayer(external);
    SetSubtitleAppearance(settings);
    SetOSDAppearance(settings);
    return {internal, external};
}

TEST(MediaAppearance, PushesReachTheJoinedPlayersUntilTheyLeave) {
    KestrelSettings settings;
    settings.MediaPlayer.Subtitle.Reset();
    settings.MediaPlayer.Subtitle.Language = "fr# French";
    settings.MediaPlayer.OSD.Reset();
    settings.MediaPlayer.OSD.Font.PointSize = 44;

    SetSubtitleAppearance(settings);  // nobody joined: nothing happens
    const auto [internal, external] = PushBothLooksToTwoPlayers(settings);
    SetOSDAppearance(settings);  // both left
    for (const auto* player : {internal.get(), external.get()}) {
        // One look, not two: the push made before joining isn't replayed to a player that joins
        // later.
        ASSERT_EQ(player->subtitles.size(), 1u);
        EXPECT_EQ(player->subtitles[0].Language, "fr# French");
        // One here too, so the push made after the handles were gone didn't arrive.
        ASSERT_EQ(player->osd.size(), 1u);
        EXPECT_EQ(player->osd[0].Font.PointSize, 44);
    }
}

// The push corrects the stored look once, before the players take copies of it, so no player
// writes the settings (two players used to correct the one section at the same time).
TEST(MediaAppearance, APushCorrectsTheSettingsOnceBeforeThePlayersTakeThem) {
    KestrelSettings settings;
    settings.MediaPlayer.Subtitle.Reset();
    // Out of range, like the two values below: size 5 is raised to 10, size 250 cut to 100 and a
    // background of -3 raised to 0.
    settings.MediaPlayer.Subtitle.Font.PointSize = 5;
    settings.MediaPlayer.OSD.Reset();
    settings.MediaPlayer.OSD.Font.PointSize = 250;
    settings.MediaPlayer.OSD.Visible.Background = -3;

    const auto [internal, external] = PushBothLooksToTwoPlayers(settings);
    EXPECT_EQ(settings.MediaPlayer.Subtitle.Font.PointSize, 10);
    EXPECT_EQ(settings.MediaPlayer.OSD.Font.PointSize, 100);
    EXPECT_EQ(settings.MediaPlayer.OSD.Visible.Background, 0);
    for (const auto* player : {internal.get(), external.get()}) {
        ASSERT_EQ(player->subtitles.size(), 1u);
        // The whole look is compared, so a player that got its copy before the correction would
        // fail here.
        EXPECT_EQ(player->subtitles[0], settings.MediaPlayer.Subtitle);
        ASSERT_EQ(player->osd.size(), 1u);
        EXPECT_EQ(player->osd[0], settings.MediaPlayer.OSD);
    }
}

// A code counts only when exactly two characters stand before the hash or, without a hash, make up
// the whole text: "nl" and "de#" pass, while "deu# German", "x#y" and "French" fall back to "en".
TEST(MediaAppearance, LanguageCodeIsTheTwoLettersBeforeTheHash) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fr# French", "fr"}, {"nl", "nl"},          {"# (None)", "en"}, {"French", "en"},
        {"", "en"},           {"deu# German", "en"}, {"de#", "de"},      {"x#y", "en"},
    };
    for (const auto& [language, code] : cases) {
        SubtitleAppearance appearance;
        appearance.Language = language;
        EXPECT_EQ(appearance.LanguageCode(), code) << language;
    }
}

TEST(MediaAppearance, DefaultsOfBothLooks) {
    SubtitleAppearance appearance;
    appearance.Font.Underline = true;
    appearance.Reset();
    EXPECT_EQ(appearance.Language, "en");
    EXPECT_EQ(appearance.Font, (Font{"Comic Sans MS", 30}));
    EXPECT_EQ(appearance.Color, (SubtitleAppearance::Colors{6356832, 0, 0, 0}));
    EXPECT_EQ(appearance.AllignX, "left");
    EXPECT_EQ(appearance.AllignY, "bottom");
    EXPECT_EQ(appearance.Border, 10);
    EXPECT_EQ(appearance.Shadow, 30);
    EXPECT_EQ(appearance.Margin, 8);
    EXPECT_EQ(appearance.Visible, (SubtitleAppearance::Opacity{100, 100, 50, 0}));
    EXPECT_TRUE(appearance.Scale);
}

}  // namespace
}  // namespace kestrel
