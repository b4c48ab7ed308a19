// The viewer and the Play List page follow what the program's players play, over the stand-in
// engine in the main window: the viewer's bar tracks a film the Editor page hands to the internal
// player and gives the bar back when the film is closed; the Play List page shows the list of
// selected files the external player plays and chooses the entry that plays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/containers/tabwidget.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/app/FindWidget_test.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/common/core/KeptSettings_test.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/media/PlayListScreen.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/StandIn_test.h"
#include "kestrel/viewer/ViewerScreen.h"

namespace kestrel {
namespace {

using std::chrono::milliseconds;

class FollowedPlayerTest : public ::testing::Test {
  protected:
    FollowedPlayerTest() {
        media_.Engine().SetMenuDelay(milliseconds(50));
        media_.Engine().SetEventWait(milliseconds(20));
        media_.Engine().SetUnloadPause(milliseconds(0));
        // The viewer's tracking loop looks often, so that the bar follows the player at once.
        media_.SetViewerTrackingPace(
            {.busy = std::chrono::milliseconds(10), .calm = std::chrono::milliseconds(10)});
        // Set before a test calls RunWindow, so that the window finds the program's media from its
        // first use on.
        program_.context.media = &media_;
    }
    void TearDown() override { media_.ExitMediaPlayer(); }
    // A file the viewer takes for what its name says; the stand-in plays it by its name.
    std::string MediaFile(const std::string& name) {
        const std::string path = folder_ / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before its path is returned.
        std::ofstream(std::filesystem::path(path)) << "media";
        return path;
    }

    // Declared first, so these settings are in force before the program and its media are built.
    KeptSettings settings_{[](KestrelSettings& settings) {
        settings.MediaPlayer.Allow.Extern = true;
        settings.MediaPlayer.Allow.FrameStepping = true;
        settings.Play.Desktop.Use = false;
        settings.Play.Render.VideoResume = false;
        settings.Play.Render.AudioResume = false;
    }};
    // Declared before the program and the media, so it is destroyed after both, and the files in
    // it outlast the players that use them.
    const TemporaryFolder folder_{"followed-player"};
    media::test::StandIn standIn_;
    TestProgram program_;
    // Declared last, because it takes the area and the tasks of program_, which must be built by
    // then; it is also the first field destroyed.
    ProgramMedia media_{program_.context.area, {}, program_.tasks, media::test::StandInPath()};
};

TEST_F(FollowedPlayerTest, TheViewerTracksAPlayingFilmUntilItIsClosed) {
    const std::string film = MediaFile("walk-d60.mp4");
    // The starting values are the opposite of what is expected, so a step that never ran shows as
    // a failure. That is why autoEnabled starts true: the film must turn it off.
    bool opened = false, tracking = false, autoChecked = false, autoEnabled = true;
    bool labelCounts = false, ended = false, autoBack = false;
    ViewerTrackingLook look;
    int lookChanges = 0;
    // Held outside the OnGui call that fills it, so that the counting goes on from opening the
    // film until after it is closed.
    data::Subscription looks;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            (void)program_.context.window.mainTabs->SetCurrentIndex(kTabView);
            (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabEditor);
            ViewerScreen* viewer = program_.context.window.viewer;
            if (!viewer) return;
            // Subscribed before Open, so that the change that brings up the film's look is counted
            // too.
            looks = viewer->TrackingChanged().Subscribe(
                [&](const ViewerTrackingLook&) { ++lookChanges; });
            opened = viewer->Open(film);
        });
        if (!opened) return;
        // Waits until both hold in the same look at the viewer: the loop runs and the bar shows
        // the film's look. The snapshot below relies on both.
        tracking = SoonOnGui([this] {
            ViewerScreen* viewer = program_.context.window.viewer;
            return viewer->Tracking() && viewer->TrackingLook().shown;
        });
        OnGui([&] {
            ViewerScreen* viewer = program_.context.window.viewer;
            look = viewer->TrackingLook();
            autoChecked = viewer->Bar().scaleCheckbox->Checked();
            autoEnabled = viewer->Bar().scaleCheckbox->Enabled();
            viewer->Track();  // a second start returns at once
        });
        const auto internal = media_.Players().Internal();
        if (!internal) return;
        // Seeking to 5 should bring a label that begins with "00:00:05"; only the beginning is
        // compared, so the rest of the text may vary.
        internal->SetPos(5, false);
        labelCounts = SoonOnGui([this] {
            return program_.context.window.viewer->Bar().pageLabel->Text().starts_with("00:00:05");
        });
        internal->SetPos(6, false);
        // A second seek shows that the label keeps following and did not just match once. The &&
        // keeps an earlier failure and then skips this wait.
        labelCounts =
            labelCounts && SoonOnGui([this] {
                return program_.context.window.viewer->Bar().pageLabel->Text().starts_with(
                    "00:00:06");
            });
        OnGui([this] { program_.context.window.viewer->Close(); });
        // The loop is given time to notice the closed film, and the bar is read only after that.
        ended = SoonOnGui([this] { return !program_.context.window.viewer->Tracking(); });
        OnGui([&] {
            ViewerScreen* viewer = program_.context.window.viewer;
            autoBack = !viewer->TrackingLook().shown && viewer->Bar().scaleCheckbox->Enabled();
            // Ends the counting before the program closes, so that closing adds nothing to
            // lookChanges.
            looks.Reset();
        });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    ASSERT_TRUE(opened);
    ASSERT_TRUE(tracking) << "no tracking loop followed the film";
    EXPECT_TRUE(look.buttons.frameSteps) << "frame steps are allowed for a seekable film";
    EXPECT_TRUE(look.buttons.seekSteps);
    EXPECT_TRUE(autoChecked);
    EXPECT_FALSE(autoEnabled) << "\"Auto\" stays checked while the film plays";
    EXPECT_TRUE(labelCounts) << "the position label did not follow the film";
    EXPECT_TRUE(ended) << "the loop went on after the film was closed";
    EXPECT_TRUE(autoBack);
    // The two changes are the film's look coming up and going away again; the extra Track call
    // must add none.
    EXPECT_EQ(lookChanges, 2) << "a second start ran a second loop";
}

TEST_F(FollowedPlayerTest, ThePlayListPageShowsTheSelectedFilesAndChoosesTheOneThatPlays) {
    const std::vector<std::string> files = {MediaFile("one.mp3"), MediaFile("two.mp3"),
                                            MediaFile("three.mp3")};
    // Points to the list the external player returns. It is read after the window has closed but
    // before TearDown ends the players.
    media::MediaPlayList* list = nullptr;
    bool shown = false, followed = false;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        std::shared_ptr<media::MediaPlayer> external;
        OnGui([&] {
            (void)program_.context.window.mainTabs->SetCurrentIndex(kTabView);
            (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabPlaylist);
            (void)media_.SelectedMediaPlayer();
            external = media_.Players().External();
        });
        if (!external) return;
        list = external->LoadFiles(files);
        // Looks the table up afresh at each poll and may find none yet, hence the null test before
        // each use.
        const auto screen = [this] {
            return FindNamed<gui::TableView>(
                &program_.context.window.viewTabs->Pages()->At(kViewTabPlaylist),
                "PlaylistTableView");
        };
        // Row 0 must be seen before the next file is asked for, so that row 1 afterwards proves a
        // move.
        shown = SoonOnGui([&] { return screen() && screen()->CurrentIndex() == 0; });
        (void)external->PlayNextFile();
        followed = SoonOnGui([&] { return screen() && screen()->CurrentIndex() == 1; });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Items.size(), 3u);
    EXPECT_TRUE(shown) << "the page did not show the list the player plays";
    EXPECT_TRUE(followed) << "the page did not choose the entry that plays";
}

// The Explorer tab stays chosen through all three readings, so only setting and clearing the edit
// viewer can account for the change of player.
TEST_F(FollowedPlayerTest, WhileTheEditWindowShowsItsViewerThePlayRequestsGoToTheInternalPlayer) {
    bool outsideFirst = false, insideWithEditWindow = false, outsideAfter = false;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            MainWindowParts& h = program_.context.window;
            (void)h.mainTabs->SetCurrentIndex(kTabView);
            (void)h.viewTabs->SetCurrentIndex(kViewTabEditor);  // the viewer is made
            (void)h.viewTabs->SetCurrentIndex(kViewTabExplorer);
            const auto first = media_.SelectedMediaPlayer();  // makes the players
            outsideFirst = first && first == media_.Players().External();
            // The edit window's viewer stands in for the main window's here.
            media_.SetEditViewer(h.viewer, nullptr);
            const auto inside = media_.SelectedMediaPlayer();
            insideWithEditWindow = inside && inside == media_.Players().Internal();
            media_.SetEditViewer(nullptr, nullptr);
            // Reads the selection without a new play request: clearing the edit viewer must by
            // itself give the external player back.
            outsideAfter = media_.Selected().Get() == media_.Players().External();
        });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    EXPECT_TRUE(outsideFirst) << "the Explorer page plays outside";
    EXPECT_TRUE(insideWithEditWindow);
    EXPECT_TRUE(outsideAfter);
}

TEST_F(FollowedPlayerTest, TheViewersNextListEntryIsShownAndPlaysOnTheSameList) {
    const std::string first = MediaFile("first-d30.mp4"), second = MediaFile("second-d30.mp4");
    // The test owns this list and hands the player its address, so the same address can be looked
    // for afterwards.
    media::MediaPlayList list;
    list.Title = "Films";
    list.By = "me";
    (void)list.AddPath(first);
    (void)list.AddPath(second);
    bool loaded = false, movedOn = false;
    media::MediaPlayList* listAfter = nullptr;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        std::shared_ptr<media::MediaPlayer> internal;
        OnGui([&] {
            (void)program_.context.window.mainTabs->SetCurrentIndex(kTabView);
            (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabEditor);
            (void)media_.SelectedMediaPlayer();
            internal = media_.Players().Internal();
        });
        if (!internal) return;
        loaded = internal->Load(first, false, &list);
        // The next entry is asked for only once the player reports the first path as its media, so
        // the step starts from a known entry.
        const bool atFirst = SoonOnGui([&] { return internal->Fields().mediaPath == first; });
        if (loaded && atFirst) (void)internal->PlayNextFile();
        movedOn = SoonOnGui([&] {
            // One reading serves both conditions, so the file and its loaded state belong to the
            // same moment.
            const auto fields = internal->Fields();
            return fields.file == second && fields.isLoaded;
        });
        // Taken before the viewer is closed, while the second entry is still the one playing.
        listAfter = internal->Fields().list;
        OnGui([this] { program_.context.window.viewer->Close(); });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    ASSERT_TRUE(loaded);
    EXPECT_TRUE(movedOn) << "the viewer did not play the list's next entry";
    // Compares addresses, not contents: a copy holding the same two films would fail.
    EXPECT_EQ(listAfter, &list) << "the next entry played without its list";
}

}  // namespace
}  // namespace kestrel
