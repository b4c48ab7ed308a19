// The program's stream import through the main window, with a downloader run in the test's process
// in place of the web video downloader and the stand-in engine playing the stream: the exact
// arguments, the program started and its folder, the
// words spoken, the new file made current, the viewer's import button shown while the import runs,
// a second import refused meanwhile, and the responsibility question of the import. Also the logo
// of a stream whose list gives one, and the viewer's watch over the internal player.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/KeptSettings_test.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/PlayCommands.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/RecordingDownloader_test.h"
#include "kestrel/media/core/StandIn_test.h"
#include "kestrel/media/core/WebImageCache.h"
#include "kestrel/media/core/WebStreamImportPlan.h"
#include "kestrel/viewer/ViewerScreen.h"
#include "win/win.h"

namespace kestrel {
namespace {

using ::testing::ElementsAre;

constexpr const char* kImportedStream = "http://tv.example/news-d100";
// How often the viewer's watch looks in these tests.
constexpr std::chrono::milliseconds kWatchInterval{20};

// The responsibility question as the program asks it, here through the installed asker.
media::Responsibility AskedResponsibility(std::string_view title) {
    InstalledAsker asker;
    return AskResponsibility({kestrelSettings(), asker}, title);
}

// Polls `done` every 10 ms for up to `limit`.
bool ImportHolds(const std::function<bool()>& done,
                 std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The last acceptance of the import's responsibility `age` ago.
void ImportAcceptedBefore(std::chrono::hours age) {
    KeptSettings::Change([age](KestrelSettings& settings) {
        settings.MediaPlayer.PrevSIW =
            data::Now().Add(-std::chrono::duration_cast<data::Duration>(age));
    });
}
data::Time ImportAcceptedAt() {
    return KeptSettings::Read([](const KestrelSettings& s) { return s.MediaPlayer.PrevSIW; });
}
bool ImportAllowed() {
    return KeptSettings::Read(
        [](const KestrelSettings& s) { return s.MediaPlayer.Allow.Download; });
}

// The main window of a test's program whose media play through the stand-in engine and import
// through a downloader run in the test's process, in folders of the test's own.
class StreamImportTest : public ::testing::Test {
  protected:
    StreamImportTest() {
        EXPECT_TRUE(data::SetFileContent(tools_ / "youtube-dl.exe", ""));
        EXPECT_TRUE(data::SetFileContent(tools_ / "ffmpeg.exe", ""));
        media_.Engine().SetEventWait(std::chrono::milliseconds(20));
        media_.Engine().SetUnloadPause(std::chrono::milliseconds(0));
        media_.SetViewerWatchInterval(kWatchInterval);
        // The viewer's tracking loop looks often, so that the bar follows the player at once.
        media_.SetViewerTrackingPace(
            {.busy = std::chrono::milliseconds(10), .calm = std::chrono::milliseconds(10)});
        program_.context.media = &media_;
    }
    void TearDown() override { media_.ExitMediaPlayer(); }

    // The Editor page shown and the players made; the internal one. GUI thread.
    std::shared_ptr<media::MediaPlayer> ShowEditorPage() {
        (void)program_.context.window.mainTabs->SetCurrentIndex(kTabView);
        (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabEditor);
        (void)media_.SelectedMediaPlayer();
        return media_.Players().Internal();
    }
    // On the Editor page, the internal player playing the stream (of the list). GUI thread.
    bool PlayStream(media::MediaPlayList* list = nullptr) {
        const auto internal = ShowEditorPage();
        return internal && internal->LoadWebStream(kImportedStream, "News", list);
    }
    // The arguments of each run of the downloader.
    std::vector<std::vector<std::string>> Runs() const { return downloader_->Arguments(); }
    // The viewer's import button: whether it shows, and whether with that icon.
    std::pair<bool, bool> ImportButton(const char* icon = "import") {
        std::pair<bool, bool> seen;
        OnGui([&] {
            const ViewerScreen* viewer = program_.context.window.viewer;
            if (!viewer) return;
            const gui::ImageView& button = *viewer->Bar().import;
            seen = {button.Visible(), button.Image() == ResourceIcon(icon)};
        });
        return seen;
    }

    KeptSettings settings_{[](KestrelSettings& settings) {
        settings.MediaPlayer.Allow.Extern = false;
        settings.MediaPlayer.Allow.Download = true;
        settings.MediaPlayer.Allow.Cookies = true;
        settings.MediaPlayer.Subtitle.Language = "nl# Nederlands";
        settings.MediaPlayer.PrevSIW = data::Now();
        settings.Play.Render.Stream = 720;
        settings.Play.Render.Audio = "Spectrum + Wave";
        settings.Play.Render.StreamLowBW = false;
    }};
    data::testing_support::TempFolder tools_, work_, downloads_;
    std::shared_ptr<media::webstream_test::RecordingDownloader> downloader_ =
        std::make_shared<media::webstream_test::RecordingDownloader>();
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist assistInstalled_{assist_};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker askerInstalled_{asker_};
    media::test::StandIn standIn_;
    TestProgram program_;
    ProgramMedia media_{program_.context.area,      downloads_.text, program_.tasks,
                        media::test::StandInPath(), tools_.text,     downloader_};
};

TEST_F(StreamImportTest, TheImportButtonRunsTheDownloaderOnTheStreamAndShowsWhileItRuns) {
    downloader_->Shut();
    bool playing = false, started = false, refused = false, ended = false;
    std::pair<bool, bool> during, after;
    std::string current;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        // The viewer lets go of what plays when the current folder changes: the folder first.
        OnGui([&] { GotoDir(program_.context.current, work_.text); });
        OnGui([&] {
            playing = PlayStream();
            media_.ImportStream(AskedResponsibility);
        });
        started = downloader_->WaitForRuns(1);
        during = ImportButton("importing");
        // A second import while the first waits for its gate: the note, nothing run.
        OnGui([&] { media_.ImportStream(AskedResponsibility); });
        refused = ImportHolds([&] { return !asker_->Asked().empty(); });
        downloader_->Open();
        ended = ImportHolds([&] { return !media_.StreamImport().Active(); });
        // The button's hiding and the file made current are posted: they are done once the
        // GUI thread has run a post after them.
        ImportHolds([&] {
            OnGui([&] { current = program_.context.current.File.Get(); });
            return current == work_ / "x.mp4";
        });
        after = ImportButton();
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    ASSERT_TRUE(playing) << "the stand-in engine did not play the stream";
    ASSERT_TRUE(started) << "the downloader did not start";
    EXPECT_TRUE(refused);
    EXPECT_TRUE(ended);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Note: Webstream import already active"});
    const media::WebStreamImportOptions all{"nl", true, 720, true};
    EXPECT_EQ(Runs(), (std::vector<std::vector<std::string>>{
                          media::WebStreamImportArguments(kImportedStream, all)}));
    for (const media::webstream_test::DownloaderRun& run : downloader_->Runs()) {
        EXPECT_EQ(run.program, tools_ / "youtube-dl.exe");
        EXPECT_EQ(run.folder, work_.text);
    }
    std::vector<std::string> imports;
    for (const std::string& spoken : assist_->Recorded()) {
        if (spoken.find("Import stream") != std::string::npos) imports.push_back(spoken);
    }
    EXPECT_THAT(imports, ElementsAre("SpeakAssist: Import stream started",
                                     "SpeakAssist: Import stream done"));
    EXPECT_EQ(current, work_ / "x.mp4");
    EXPECT_EQ(during, std::pair(true, true)) << "shown, with the icon \"importing\"";
    EXPECT_EQ(after, std::pair(false, true)) << "hidden, with the icon \"import\"";
}

// Twelve hours after the last acceptance the import asks first: a rejection turns imports off and
// runs nothing; closing the question imports without storing an acceptance; accepting stores it,
// and the next import asks nothing. Without a current folder the import goes to the downloads
// folder.
TEST_F(StreamImportTest, TheResponsibilityIsAskedTwelveHoursAfterTheLastAcceptance) {
    struct Answer {
        const char* button;  // empty: the question closed
        bool imports, stored, allowed;
    };
    const std::vector<Answer> answers = {{"Reject responsibility", false, false, false},
                                         {"", true, false, true},
                                         {"Accept responsibility", true, true, true}};
    bool playing = false, noFolder = false;
    std::vector<bool> asked, imported, stored, allowed, buttonShown;
    bool askedAgain = true;
    std::size_t runsAtTheEnd = 0;
    // Each import the downloader ran, in turn; whether the count reached `count`, after which
    // that import has ended.
    const auto runsReach = [&](std::size_t count) {
        return ImportHolds([&] { return Runs().size() >= count; }) &&
               ImportHolds([&] { return !media_.StreamImport().Active(); });
    };
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            (void)program_.context.current.Folder.Set("");
            noFolder = program_.context.current.Folder.Get().empty();
        });
        for (const Answer& answer : answers) {
            // The file an import made current plays in the viewer: the stream is played again.
            OnGui([&] { playing = PlayStream(); });
            ImportAcceptedBefore(std::chrono::hours(13));
            const data::Time before = ImportAcceptedAt();
            KeptSettings::Change(
                [](KestrelSettings& settings) { settings.MediaPlayer.Allow.Download = true; });
            const std::size_t runsBefore = Runs().size();
            GUA([this] { media_.ImportStream(AskedResponsibility); });
            HWND question = nullptr;
            asked.push_back(ImportHolds([&] {
                question = ::FindWindowW(nullptr, L"Streaming import");
                return question != nullptr;
            }));
            if (!question) break;
            OnGui([&] {
                gui::WindowBase* dialog = gui::WindowBase::FromHandle(question);
                if (!dialog) return;
                if (*answer.button) {
                    gui::testing::ClickButton(*dialog, answer.button);
                } else {
                    ::PostMessageW(question, WM_CLOSE, 0, 0);
                }
            });
            ImportHolds([&] { return !::IsWindow(question); });
            // The import has asked and returned once the GUI thread runs a post after it. What
            // a rejection would have started shows in the count of runs at the end, and as the
            // note of an import already active at the next one.
            OnGui([] {});
            imported.push_back(answer.imports ? runsReach(runsBefore + 1)
                                              : Runs().size() > runsBefore);
            stored.push_back(before < ImportAcceptedAt());
            allowed.push_back(ImportAllowed());
            buttonShown.push_back(ImportButton().first);
        }
        // Accepted just now: the next import asks nothing.
        OnGui([&] { playing = playing && PlayStream(); });
        const std::size_t runsBefore = Runs().size();
        GUA([this] { media_.ImportStream(AskedResponsibility); });
        (void)ImportHolds([&] { return Runs().size() > runsBefore; });
        askedAgain = ::FindWindowW(nullptr, L"Streaming import") != nullptr;
        (void)runsReach(runsBefore + 1);
        runsAtTheEnd = Runs().size();
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    ASSERT_TRUE(playing);
    ASSERT_TRUE(noFolder);
    ASSERT_EQ(asked, std::vector<bool>(answers.size(), true));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const char* button = *answers[i].button ? answers[i].button : "(closed)";
        EXPECT_EQ(imported[i], answers[i].imports) << button;
        EXPECT_EQ(stored[i], answers[i].stored) << button;
        EXPECT_EQ(allowed[i], answers[i].allowed) << button;
        EXPECT_FALSE(buttonShown[i]) << button;
    }
    EXPECT_FALSE(askedAgain);
    // The closed question's import, the accepted one's and the last: the rejection ran nothing,
    // and no import found another still active.
    EXPECT_EQ(runsAtTheEnd, 3u);
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_TRUE(data::FileExists(downloads_ / "x.mp4"))
        << "without a current folder the import goes to the downloads folder";
}

// The plain test server's address; empty without it.
std::string LogoServerBase() {
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    return port && *port ? std::string("http://127.0.0.1:") + port : std::string();
}

// A stream played from a list that gives it a logo shows that logo in the viewer, fetched into
// the picture cache and fitted to the view.
TEST_F(StreamImportTest, AStreamsLogoFromItsListShowsInTheViewer) {
    const std::string base = LogoServerBase();
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT)";
    const std::string logo = base + "/picture/photo.jpg/stream-logo";
    media::MediaPlayList list;
    media::ChannelPlayLists channels;
    list.AddURL("News", "", kImportedStream, logo, channels);
    bool playing = false, shown = false;
    gui::Size size;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] { playing = PlayStream(&list); });
        shown = ImportHolds([&] {
            bool logoShown = false;
            OnGui([&] {
                const auto& picture = program_.context.window.viewer->View().Image();
                logoShown = picture && picture->Size().Width <= 320 &&
                            picture->Size().Width >= 300 && picture->Size().Height <= 240;
                if (picture) size = picture->Size();
            });
            return logoShown;
        });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    ASSERT_TRUE(playing);
    EXPECT_TRUE(shown) << "the view shows a picture of " << size.Width << " x " << size.Height;
    const std::string text = logo.substr(std::string("http://").size());
    EXPECT_TRUE(data::FileExists(
        data::JoinPath(downloads_ / "WWW image", media::WebImageID(text) + ".jpg")));
}

// For a look (KESTREL_SHOT): the main window's Editor page while a stream is imported, the
// stream's logo in the viewer and the import button showing "importing".
TEST_F(StreamImportTest, LookAtAnImportOfAStreamWithItsLogo) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    const std::string base = LogoServerBase();
    media::MediaPlayList list;
    media::ChannelPlayLists channels;
    list.AddURL("News", "", kImportedStream,
                base.empty() ? std::string() : base + "/picture/photo.jpg/look-logo", channels);
    downloader_->Shut();
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] { GotoDir(program_.context.current, work_.text); });
        OnGui([&] {
            (void)PlayStream(&list);
            media_.ImportStream(AskedResponsibility);
        });
        std::this_thread::sleep_for(std::chrono::seconds(gui::testing::ShowSeconds()));
        downloader_->Open();
        (void)ImportHolds([&] { return !media_.StreamImport().Active(); });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();
}

// The display graphs the stand-in engine was given, in order.
std::vector<std::string> GraphsSet(media::test::StandIn& standIn) {
    std::vector<std::string> graphs;
    for (const std::string& text : standIn.Texts("")) {
        const std::size_t at = text.find("|lavfi-complex|");
        if (at != std::string::npos) graphs.push_back(text.substr(at + 15));
    }
    return graphs;
}

// The viewer's watch over a sound file that plays: leaving the Editor tab gives the engine the
// plain pass-through within an interval or two, coming back the picture of the sound again; once
// the window has gone the watch calls the player no more.
TEST_F(StreamImportTest, TheWatchSwitchesTheSoundsPictureWithTheEditorTabAndEndsWithTheWindow) {
    bool loaded = false, passedThrough = false, pictured = false;
    std::string picture, passThrough;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        std::shared_ptr<media::MediaPlayer> internal;
        OnGui([&] { internal = ShowEditorPage(); });
        if (!internal) return;
        loaded = internal->Load("C:\\music\\song-d600.mp3");
        picture = internal->Fields().filterGraph;
        standIn_.Clear();
        OnGui(
            [this] { (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabExplorer); });
        passedThrough = ImportHolds([&] {
            const auto graphs = GraphsSet(standIn_);
            if (graphs.empty()) return false;
            passThrough = graphs.back();
            return passThrough != picture;
        });
        standIn_.Clear();
        OnGui([this] { (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabEditor); });
        pictured = ImportHolds([&] {
            const auto graphs = GraphsSet(standIn_);
            return !graphs.empty() && graphs.back() == picture;
        });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();
    standIn_.Clear();
    // Five intervals after the window went: a watch still running would have looked in each of
    // them, so one call at least would show even on a busy machine.
    std::this_thread::sleep_for(5 * kWatchInterval);
    const std::vector<std::string> afterwards = GraphsSet(standIn_);

    ASSERT_TRUE(loaded);
    EXPECT_FALSE(picture.empty()) << "the sound has a picture of its own";
    EXPECT_TRUE(passedThrough) << "leaving the Editor tab kept the sound's picture";
    EXPECT_THAT(passThrough, ::testing::HasSubstr("[ao]"));
    EXPECT_TRUE(pictured) << "coming back did not set the sound's picture again";
    EXPECT_TRUE(afterwards.empty()) << "the watch still called the player after the window went";
}

}  // namespace
}  // namespace kestrel
