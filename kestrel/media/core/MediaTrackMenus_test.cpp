/*
 * The tests decode track lists from JSON text, declare them into a rig of four menus and compare
 * the texts, check marks and values the menus then show, along with the returned video format and
 * the captured log lines. MenuTracks supplies the decoded list, MenusRig the menus, and Shown
 * turns a menu into strings that can be compared. A new declaration replaces what the track menus
 * held, while the aspect menu keeps its ratios. A LogCapture has to exist before the call whose
 * lines are read from it.
 */
#include "kestrel/media/core/MediaTrackMenus.h"

#include <gtest/gtest.h>

#include "data/Log.h"
#include "kestrel/media/core/WaveGraph.h"

namespace kestrel::media {
namespace {

struct MenusRig {
    TrackMenus menus{
        std::make_shared<MenuActions>(kTrackMenuEntries, true, false, nullptr),
        std::make_shared<MenuActions>(kTrackMenuEntries, true, false, nullptr),
        std::make_shared<MenuActions>(kTrackMenuEntries, true, false, nullptr),
        std::make_shared<MenuActions>(static_cast<int>(kAspects.size()), true, false, nullptr)};
    MenusRig() {
        // The ratios go in by the order of kAspects, so an index into the shown aspect texts, such
        // as [6] or [0] below, is an index into kAspects.
        menus.aspect->Declares(std::vector<std::string>(kAspects.begin(), kAspects.end()));
    }
};

// The visible entries' texts, a leading "*" on a checked one.
std::vector<std::string> Shown(const MenuActions& menu) {
    std::vector<std::string> texts;
    for (const MenuEntry& entry : menu.Entries()) {
        if (entry.Visible) texts.push_back((entry.Checked ? "*" : "") + entry.Text);
    }
    return texts;
}

MediaTracks MenuTracks(const std::string& list) {
    auto tracks = DecodeTrackList(list);
    EXPECT_TRUE(tracks.has_value()) << list;
    // EXPECT_TRUE does not end the test, so a failed decode must give an empty list here instead
    // of dereferencing an empty optional.
    return tracks ? *tracks : MediaTracks{};
}

TEST(MediaTrackMenus, ThePlayingTracksAreCheckedUnderTheirDescriptions) {
    MenusRig rig;
    data::LogCapture log;
    const auto format = DeclareTrackMenus(
        MenuTracks(R"([{"id":1,"type":"video","selected":true,"codec":"h264","demux-w":1920,)"
                   R"("demux-h":1080,"demux-fps":29.97},{"id":1,"type":"audio","codec":"aac"},)"
                   R"({"id":2,"type":"audio","codec":"opus","selected":true}])"),
        rig.menus, "4 : 3 (classic TV) ");
    // The menu text rounds 29.97 to 30fps, while the returned format below keeps the exact rate.
    EXPECT_EQ(Shown(*rig.menus.video),
              (std::vector<std::string>{"no video", "*video #1: h264 1920x1080 30fps"}));
    EXPECT_EQ(Shown(*rig.menus.audio),
              (std::vector<std::string>{"no audio", "audio #1: aac", "*audio #2: opus"}));
    EXPECT_EQ(Shown(*rig.menus.subtitle), (std::vector<std::string>{"*no subtitles"}));
    EXPECT_EQ(Shown(*rig.menus.aspect)[6], "*4 : 3 (classic TV) ");
    EXPECT_EQ(rig.menus.audio->Values(), (std::vector<std::string>{"no", "1", "2"}));
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->size, (MediaSize{1920, 1080}));
    EXPECT_DOUBLE_EQ(format->fps, 29.97);
    EXPECT_TRUE(log.Contains("MediaTracks.DeclareMenuActions 1920 1080 29.97 1 2 0"));
}

TEST(MediaTrackMenus, AFullMenuShowsItsFirstNineteenTracks) {
    MenusRig rig;
    std::string list = "[";
    for (int id = 1; id <= 25; ++id)
        list += (id > 1 ? "," : "") + std::string(R"({"type":"audio","id":)") + std::to_string(id) +
                "}";
    data::LogCapture log;
    const auto format = DeclareTrackMenus(MenuTracks(list + "]"), rig.menus, "original");
    const auto shown = Shown(*rig.menus.audio);
    // The "no audio" entry takes one of the 20 places, which leaves 19 for tracks.
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front(), "no audio");
    EXPECT_EQ(shown.back(), "audio #19: ");
    int exceeded = 0;
    for (const auto& line : log.Messages())
        exceeded += line == "MenuActions.DeclareAction max count exceeded";
    // One line for each dropped track: 25 - 19 = 6.
    EXPECT_EQ(exceeded, 6);
    // No video track is in the list, so there is no format to return.
    EXPECT_FALSE(format.has_value());
    EXPECT_EQ(Shown(*rig.menus.video), (std::vector<std::string>{"no video"}));
    EXPECT_EQ(Shown(*rig.menus.aspect)[0], "*original");
}

TEST(MediaTrackMenus, ANewDeclarationReplacesTheOldEntries) {
    MenusRig rig;
    (void)DeclareTrackMenus(
        MenuTracks(R"([{"id":1,"type":"sub","lang":"nl"},{"id":2,"type":"sub","selected":true}])"),
        rig.menus, "");
    // The "no" entry is unchecked as soon as a track of its kind is selected; track 2 has nothing
    // to describe, so its text ends after the colon and space.
    EXPECT_EQ(Shown(*rig.menus.subtitle),
              (std::vector<std::string>{"no subtitles", "subtitles #1: nl", "*subtitles #2: "}));
    (void)DeclareTrackMenus(MenuTracks("[]"), rig.menus, "");
    EXPECT_EQ(Shown(*rig.menus.subtitle), (std::vector<std::string>{"*no subtitles"}));
    UndeclareTrackMenus(rig.menus);
    EXPECT_TRUE(Shown(*rig.menus.subtitle).empty());
    EXPECT_TRUE(rig.menus.subtitle->Values().empty());
    EXPECT_EQ(Shown(*rig.menus.aspect).size(), kAspects.size());          // the ratios stay
    (void)DeclareTrackMenus(MenuTracks("[]"), TrackMenus{}, "original");  // no menus built yet
}

}  // namespace
}  // namespace kestrel::media
