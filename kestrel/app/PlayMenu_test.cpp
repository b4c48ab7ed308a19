// The program's players over the stand-in engine in the main window: none made at start, both made
// by the first play request, the selected one following the View tabs; the Play menu's track menus
// filled when a film's track list settles, and its entries reaching the selected player.

#include "kestrel/media/PlayMenu.h"
#include "kestrel/app/MainTabIndex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/FileOps.h"
#include "gui/core/testing_test.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/app/WebStreamAddress.h"
#include "kestrel/common/core/KeptSettings_test.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/StandIn_test.h"
#include "kestrel/media/core/WebStreamLink.h"

namespace kestrel {
namespace {

using ::testing::ElementsAre;

constexpr const char* kFilmVariants =
    R"([{"id":1,"type":"video","selected":true,"demux-w":1280,"demux-h":720},)"
    R"({"id":2,"type":"video","demux-w":1920,"demux-h":1080},)"
    R"({"id":1,"type":"audio","selected":true,"lang":"en"},{"id":2,"type":"audio","lang":"nl"}])";

std::vector<std::string> CheckedTexts(const std::vector<gui::ActionPtr>& entries) {
    std::vector<std::string> checked;
    for (const auto& entry : entries) {
        if (entry->Checked()) checked.push_back(entry->Text());
    }
    return checked;
}

std::vector<std::string> CheckedTitles(const MenuActions& menu) {
    std::vector<std::string> checked;
    for (std::size_t i = 0; i < menu.Titles().size(); ++i) {
        if (menu.Entries()[i].Checked) checked.push_back(menu.Titles()[i]);
    }
    return checked;
}

// The main window of a test's program with the program's media over the stand-in engine.
class PlayMenuTest : public ::testing::Test {
  protected:
    PlayMenuTest() {
        media_.Engine().SetMenuDelay(std::chrono::milliseconds(50));
        media_.Engine().SetEventWait(std::chrono::milliseconds(20));
        media_.Engine().SetUnloadPause(std::chrono::milliseconds(0));
        // The viewer's tracking loop looks often, so that the bar follows the player at once.
        media_.SetViewerTrackingPace(
            {.busy = std::chrono::milliseconds(10), .calm = std::chrono::milliseconds(10)});
        program_.context.media = &media_;
    }
    void TearDown() override { media_.ExitMediaPlayer(); }

    // On the Editor page, the first play request makes the players; the internal one plays a
    // film of two variants. False when the track menus were not filled within 20 s.
    bool PlayFilm(bool& loaded) {
        OnGui([&] {
            (void)program_.context.window.mainTabs->SetCurrentIndex(kTabView);
            (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabEditor);
            (void)media_.SelectedMediaPlayer();
        });
        const auto internal = media_.Players().Internal();
        if (!internal) return false;
        loaded = internal->Load("C:\\films\\variants.mkv");
        standIn_.Script(internal->Handle(), std::string("set track-list ") + kFilmVariants);
        // The track menus are filled a moment after the track list settles.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() < end) {
            OnGui([&] {
                shown =
                    program_.context.window.playMenu->Actions().tracks.audio->Titles().size() == 3;
            });
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return shown;
    }

    KeptSettings settings_{[](KestrelSettings& settings) {
        settings.MediaPlayer.Allow.Extern = true;
        settings.MediaPlayer.Allow.Volume = true;
        settings.MediaPlayer.SharedVolume = false;
        settings.Play.Desktop.Use = false;
        settings.Play.Render.Video = "Video";
        settings.Play.Render.Audio = "Spectrum + Wave";
        settings.Play.Render.VideoAspect = "16 : 9 (TV)";
        settings.Play.Volume = 0;
    }};
    media::test::StandIn standIn_;
    TestProgram program_;
    ProgramMedia media_{program_.context.area, {}, program_.tasks, media::test::StandInPath()};
};

TEST_F(PlayMenuTest, PlayersAreMadeAtTheFirstPlayRequestAndTheMenuFollowsTheSelectedOne) {
    ProgramMedia& media = media_;
    media::test::StandIn& standIn = standIn_;
    bool madeAtStart = true, selectedAtStart = true;
    std::size_t createdAtStart = 99;
    bool internalChosen = false, externalMade = false, followsExplorer = false,
         followsEditor = false;
    bool loaded = false, tracksShown = false;
    std::vector<std::string> videoTitles, audioTitles, subtitleTitles, checkedVideo, checkedAudio,
        checkedSubtitle, checkedAspect, checkedVolume, checkedRender;
    std::vector<std::string> volumeSets;
    std::string storedVideo;

    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            madeAtStart = media.Players().Internal() || media.Players().External();
            selectedAtStart = media.Selected().Get() != nullptr;
            createdAtStart = standIn.Texts("create").size();
            MainWindowParts& h = program_.context.window;
            (void)h.mainTabs->SetCurrentIndex(kTabView);
            (void)h.viewTabs->SetCurrentIndex(kViewTabEditor);
            const auto player = media.SelectedMediaPlayer();
            internalChosen = player && player == media.Players().Internal();
            externalMade = media.Players().External() != nullptr;
            (void)h.viewTabs->SetCurrentIndex(kViewTabExplorer);
            followsExplorer = media.Selected().Get() == media.Players().External();
            (void)h.viewTabs->SetCurrentIndex(kViewTabEditor);
            followsEditor = media.Selected().Get() == media.Players().Internal();
        });
        tracksShown = PlayFilm(loaded);
        OnGui([&] {
            const PlayMenu::Entries& menu = program_.context.window.playMenu->Actions();
            videoTitles = menu.tracks.video->Titles();
            audioTitles = menu.tracks.audio->Titles();
            subtitleTitles = menu.tracks.subtitle->Titles();
            checkedVideo = CheckedTitles(*menu.tracks.video);
            checkedAudio = CheckedTitles(*menu.tracks.audio);
            checkedSubtitle = CheckedTitles(*menu.tracks.subtitle);
            checkedAspect = CheckedTitles(*menu.tracks.aspect);
            standIn.Clear();
            menu.volume[9]->raiseTriggered();  // "45%"
            volumeSets = standIn.Texts("set|volume");
            checkedVolume = CheckedTexts(menu.volume);
            menu.renderVideo[2]->raiseTriggered();  // "Video + Wave"
            checkedRender = CheckedTexts(menu.renderVideo);
            storedVideo = KeptSettings::Read(
                [](const KestrelSettings& settings) { return settings.Play.Render.Video; });
        });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    EXPECT_FALSE(madeAtStart);
    EXPECT_FALSE(selectedAtStart);
    EXPECT_EQ(createdAtStart, 0u) << "the engine made an instance before anything played";
    EXPECT_TRUE(internalChosen) << "the Editor page plays in the viewer";
    EXPECT_TRUE(externalMade);
    EXPECT_TRUE(followsExplorer) << "the Explorer page plays outside";
    EXPECT_TRUE(followsEditor);
    EXPECT_TRUE(loaded);
    ASSERT_TRUE(tracksShown) << "the track menus were never filled";
    EXPECT_THAT(videoTitles, ElementsAre("no video", "video #1: 1280x720", "video #2: 1920x1080"));
    EXPECT_THAT(audioTitles, ElementsAre("no audio", "audio #1: en", "audio #2: nl"));
    EXPECT_THAT(subtitleTitles, ElementsAre("no subtitles"));
    EXPECT_THAT(checkedVideo, ElementsAre("video #1: 1280x720"));
    EXPECT_THAT(checkedAudio, ElementsAre("audio #1: en"));
    EXPECT_THAT(checkedSubtitle, ElementsAre("no subtitles"));
    EXPECT_THAT(checkedAspect, ElementsAre("16 : 9 (TV)"));
    EXPECT_THAT(volumeSets, ElementsAre("set|volume|45"));
    EXPECT_THAT(checkedVolume, ElementsAre("45%"));
    EXPECT_THAT(checkedRender, ElementsAre("Video + Wave"));
    EXPECT_EQ(storedVideo, "Video + Wave");
}

// A web address typed into the address box plays as a stream: its link file is written in the
// current folder and made current once the internal player takes the stream; a stream that does
// not play leaves no link file behind. The box is emptied either way.
// Regression: the viewer, shown the link made current, loaded it again, so the stream stopped and
// started a second time.
TEST_F(PlayMenuTest, ATypedWebAddressPlaysFromItsLinkFileAndAFailedOneLeavesNone) {
    const TemporaryFolder folder("typed-stream");
    const std::string dir = folder / "streams";
    std::filesystem::create_directories(dir);
    const std::string playing = "http://tv.example/news-d100";
    const std::string failing = "http://tv.example/fail-open";
    std::string currentAfterPlay, linkAfterPlay, currentAfterFail;
    std::string boxAfterPlay = "?", boxAfterFail = "?";
    bool boxEnabled = false;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            // The internal player lives in the viewer, made when the Editor page first shows.
            (void)program_.context.window.mainTabs->SetCurrentIndex(kTabView);
            (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabEditor);
            GotoDir(program_.context.current, dir);
            (void)program_.context.window.urlEdit->SetText(playing);
            PlayTypedWebStream(media_, playing);
            currentAfterPlay = program_.context.current.File.Get();
            // Read now: the next address unloads this stream, which names its link after the
            // stream's title.
            linkAfterPlay = media::GetWebStreamLink(currentAfterPlay);
            boxAfterPlay = program_.context.window.urlEdit->Text();
            boxEnabled = program_.context.window.urlEdit->Enabled();
        });
        OnGui([&] {
            (void)program_.context.window.urlEdit->SetText(failing);
            PlayTypedWebStream(media_, failing);
            currentAfterFail = program_.context.current.File.Get();
            boxAfterFail = program_.context.window.urlEdit->Text();
        });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    const std::string link = media::WebStreamFileName(dir, playing);
    EXPECT_EQ(currentAfterPlay, link);
    EXPECT_EQ(linkAfterPlay, playing);
    // The link made current is the stream that plays: the viewer showing it loads nothing again.
    const auto loads = standIn_.Texts("command|loadfile");
    EXPECT_EQ(std::ranges::count(loads, "command|loadfile|" + playing), 1)
        << "the typed stream was loaded twice";
    EXPECT_EQ(std::ranges::count(loads, "command|loadfile|" + link), 0);
    EXPECT_FALSE(data::FileExists(media::WebStreamFileName(dir, failing)))
        << "the link of a stream that did not play was left";
    EXPECT_EQ(currentAfterFail, link) << "a failed stream changed the current file";
    EXPECT_EQ(boxAfterPlay, "");
    EXPECT_EQ(boxAfterFail, "");
    EXPECT_TRUE(boxEnabled);
}

TEST_F(PlayMenuTest, PlayMenuShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    bool loaded = false, shown = false;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        shown = PlayFilm(loaded);
        GUA([this] {
            const HWND window = program_.context.window.mainWindow->Handle();
            const UINT_PTR timer = ::SetTimer(nullptr, 0, 1000 * gui::testing::ShowSeconds(),
                                              [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
            ::SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L'p');
            ::KillTimer(nullptr, timer);
        });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace kestrel
