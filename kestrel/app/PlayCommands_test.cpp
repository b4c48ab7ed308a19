// The play commands in the main window over the stand-in engine: the control strip under the
// Editor page following the internal player, its refresh coalesced and silent at the end, the
// responsibility questions for stream heights and imports, and the Play List entries.

#include "kestrel/media/PlayCommands.h"
#include "kestrel/app/MainTabIndex.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data/Path.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/KeptSettings_test.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/StandIn_test.h"
#include "kestrel/viewer/ViewerScreen.h"
#include "win/win.h"

namespace kestrel {
namespace {

using ::testing::ElementsAre;

// Turns the folder's separators into backslashes, so "C:/a/b" becomes "C:\a\b"; the tests pass
// this text to ProgramMedia and GotoDir.
std::string FolderText(const TemporaryFolder& folder) {
    return std::filesystem::path(folder.Path()).make_preferred().string();
}

// Reads the window's own WS_VISIBLE bit instead of calling IsWindowVisible, which would also
// demand that every parent be visible. A button thus counts as shown even while the bar around it
// is hidden.
bool StripPartShown(const gui::WindowBase& window) {
    return (::GetWindowLongW(window.Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Answers the responsibility questions as the user does, from a thread of its own while the GUI
// thread waits in a question: each dialog in turn has its title noted and the next button of
// `buttons` pressed (an empty one, or none left, closes it), and is waited for until it has gone.
class QuestionAnswers {
  public:
    // The thread begins looking for questions at once, so an object made before the action that
    // asks is ready for its first dialog.
    explicit QuestionAnswers(std::vector<std::string> buttons)
        : buttons_(std::move(buttons)), thread_([this] { Run(); }) {}
    QuestionAnswers(const QuestionAnswers&) = delete;
    QuestionAnswers& operator=(const QuestionAnswers&) = delete;
    // Joins on every way out of a task: a std::thread destroyed while still joinable would
    // terminate the program.
    ~QuestionAnswers() { (void)Finish(); }

    // Stops answering; the titles of the questions asked, in order.
    std::vector<std::string> Finish() {
        // The flag is looked at only between dialogs, so the join can last as long as the question
        // in hand. Call this from a task and not from the GUI thread, which must stay free to run
        // the action Run() may be waiting for. A second call finds nothing to join and returns the
        // same titles.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return asked_;
    }

  private:
    // The first visible top-level window with one of the two exact titles. A dialog that exists
    // but is not yet shown is passed over and found on a later look.
    static HWND Question() {
        for (const wchar_t* title : {L"Streaming resolution", L"Streaming import"}) {
            HWND shown = ::FindWindowW(nullptr, title);
            if (shown && ::IsWindowVisible(shown)) return shown;
        }
        return nullptr;
    }
    static std::string Title(HWND window) {
        wchar_t text[128] = {};
        ::GetWindowTextW(window, text, 128);
        return win::Narrow(text);
    }
    void Run() {
        std::size_t next = 0;
        // Polls every 10 ms while no question is open; each turn that finds one deals with that
        // dialog to its end before looking again.
        while (!stop_) {
            HWND question = Question();
            if (!question) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            // Noted before anything is pressed, so a question beyond the expected ones still
            // appears in the list and fails the comparison of titles.
            asked_.push_back(Title(question));
            // With two buttons given, the first question takes buttons_[0], the second
            // buttons_[1], and a third finds next == 2, gets the empty text and is closed.
            const std::string button = next < buttons_.size() ? buttons_[next] : "";
            ++next;
            // Runs on the GUI thread while that thread is still inside the question, so this
            // depends on the question's own loop running posted actions.
            OnGui([&] {
                gui::WindowBase* dialog = gui::WindowBase::FromHandle(question);
                // The dialog may have gone between being found and this action running. Nothing is
                // pressed then, but its answer is used up all the same.
                if (!dialog || !::IsWindow(question)) return;
                // Posted, not sent: the action returns first, and the dialog handles its closing
                // from its own loop.
                if (button.empty()) {
                    ::PostMessageW(question, WM_CLOSE, 0, 0);
                } else {
                    gui::testing::ClickButton(*dialog, button);
                }
            });
            // Without this wait the next turn would find the same dialog again, note its title
            // twice and spend the following answer on it. The 20 s limit keeps a dialog that stays
            // open from holding the thread here for good.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (::IsWindow(question) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    const std::vector<std::string> buttons_;
    std::vector<std::string> asked_;  // the thread's until it has been joined
    // Written by the thread that calls Finish and read by the answering thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;  // last: it starts once the rest is made
};

// Each test has the same shape: a task thread drives the window through OnGui and writes what it
// sees into the test's locals, while RunWindow keeps the test's own thread until CloseProgram is
// posted. Expectations come after the join, when nothing else writes those locals.
class PlayCommandsTest : public ::testing::Test {
  protected:
    PlayCommandsTest() {
        media_.Engine().SetMenuDelay(std::chrono::milliseconds(50));
        media_.Engine().SetEventWait(std::chrono::milliseconds(20));
        media_.Engine().SetUnloadPause(std::chrono::milliseconds(0));
        // The viewer's tracking loop looks often, so that the bar follows the player at once.
        media_.SetViewerTrackingPace(
            {.busy = std::chrono::milliseconds(10), .calm = std::chrono::milliseconds(10)});
        program_.context.media = &media_;
    }
    // Ends the player while the fixture's members still exist; they are destroyed only after
    // TearDown.
    void TearDown() override { media_.ExitMediaPlayer(); }

    // The Editor page shown and the players made; the internal one.
    std::shared_ptr<media::MediaPlayer> OnEditorPage() {
        // All three steps run in one action that is waited for, so the players exist when
        // Internal() is read on the task's thread. Callers still check the result for null.
        OnGui([&] {
            (void)program_.context.window.mainTabs->SetCurrentIndex(kTabView);
            (void)program_.context.window.viewTabs->SetCurrentIndex(kViewTabEditor);
            (void)media_.SelectedMediaPlayer();
        });
        return media_.Players().Internal();
    }
    // Declared first, so these values are in place before the program and the media are built. The
    // stream height of 720 is the starting point to which a rejected choice must return.
    KeptSettings settings_{[](KestrelSettings& settings) {
        settings.MediaPlayer.Allow.Extern = true;
        settings.MediaPlayer.Allow.Volume = true;
        settings.MediaPlayer.Allow.Download = true;
        settings.MediaPlayer.SharedMute = false;
        settings.Play.Desktop.Use = false;
        settings.Play.Render.Stream = 720;
    }};
    media::test::StandIn standIn_;
    TestProgram program_;
    TemporaryFolder downloads_{"play-commands-downloads"};
    // Must stay below program_, standIn_ and downloads_: members are built in declaration order,
    // and this one takes the program's area and tasks and the folder's path. It is also destroyed
    // before them.
    ProgramMedia media_{program_.context.area, FolderText(downloads_), program_.tasks,
                        media::test::StandInPath()};
};

TEST_F(PlayCommandsTest, TheStripFollowsThePlayingFilmAndItsButtons) {
    std::vector<std::string> names;
    bool builtInBar = false, hiddenBefore = false, shownWhilePlaying = false, pauseShown = false;
    bool hiddenAfterUnload = false;
    const gui::Image *pauseWhilePlaying = nullptr, *pauseWhenPaused = nullptr, *muteIcon = nullptr;
    // Starts at -1 because the expected value is 0: a task that returned early would otherwise
    // pass this check.
    int refreshesAtEnd = -1, refreshesBefore = 0, refreshesAfterBurst = 0;
    std::atomic<bool> busy{false}, burstSent{false};
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        const auto internal = OnEditorPage();
        if (!internal) return;
        OnGui([&] {
            if (const auto strip = program_.context.window.playCommands->Strip())
                hiddenBefore = !StripPartShown(*strip->All());
        });
        if (!internal->Load("C:\\films\\harbour-d120.mp4")) return;
        // The viewer follows the film and shows its play controls: the strip with them.
        shownWhilePlaying = SoonOnGui([this] {
            // The tracking's state and the strip's style are read in one action, so both belong to
            // the same moment. The look is repeated because the viewer follows the player from its
            // own loop and may lag behind Load.
            const auto strip = program_.context.window.playCommands->Strip();
            return strip && program_.context.window.viewer->TrackingLook().shown &&
                   StripPartShown(*strip->All());
        });
        OnGui([&] {
            PlayCommands& commands = *program_.context.window.playCommands;
            const auto strip = commands.Strip();
            if (!strip) return;
            for (gui::ImageView* button : strip->Buttons())
                names.push_back(button->Name());
            builtInBar = strip->All()->Parent() == program_.context.window.viewer->Bar().bar;
            // Brings the buttons up to date now instead of relying on a refresh that may still be
            // waiting in the queue.
            commands.UpdateMediaPlayerControls();
            pauseShown = StripPartShown(*strip->Button("pause"));
            pauseWhilePlaying = strip->Button("pause")->Image().get();
            // The icon is read directly after the command, so Pause must have changed it by the
            // time it returns; the same holds for Mute below.
            commands.Pause();
            pauseWhenPaused = strip->Button("pause")->Image().get();
            commands.Mute();
            muteIcon = strip->Button("mute")->Image().get();
            // Once the program ends, a refresh does nothing.
            const int before = commands.Refreshes();
            // Running is restored within the same action, so no other action on the GUI thread
            // sees the stopping state. Only the difference in the count matters, as earlier
            // refreshes have already raised it.
            SetPsMain(ProgramState::Stopping);
            commands.UpdateMediaPlayerControls();
            refreshesAtEnd = commands.Refreshes() - before;
            SetPsMain(ProgramState::Running);
        });
        // A thousand requests from a task while the GUI thread is busy until they are all sent:
        // one refresh.
        OnGui([&] { refreshesBefore = program_.context.window.playCommands->Refreshes(); });
        // GUA and not OnGui: this action ends only when the task sets burstSent, so a task waiting
        // for it here would never get that far, and OnGui would abort after a minute.
        GUA([&] {
            busy.store(true);
            while (!burstSent.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        // The burst must not start before the GUI thread is held. Otherwise a refresh could run
        // between two notices and the count would rise by more than one.
        while (!busy.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto notice = media_.Engine().Services().notice;
        for (int i = 0; i < 1000; ++i)
            notice(media::PlayerNotice::Controls, internal);
        burstSent.store(true);
        // Relies on posted actions running in order: the refresh requested by the burst goes
        // first, then this one reads the count.
        OnGui([&] { refreshesAfterBurst = program_.context.window.playCommands->Refreshes(); });
        // The viewer's tracking ends with the film, and the strip hides with its controls.
        internal->Unload(false);
        hiddenAfterUnload = SoonOnGui([this] {
            const auto strip = program_.context.window.playCommands->Strip();
            return strip && !program_.context.window.viewer->TrackingLook().shown &&
                   !StripPartShown(*strip->All());
        });
        // Ends RunWindow on the test's thread. The task reads nothing afterwards, so it posts the
        // closing without waiting.
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    // ASSERT and not EXPECT: with fewer names the test stops here, before names[12] reads past the
    // end.
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names.front(), "download");
    EXPECT_EQ(names[12], "pause");
    EXPECT_TRUE(builtInBar) << "the strip is the viewer bar's";
    EXPECT_TRUE(hiddenBefore) << "built hidden";
    EXPECT_TRUE(shownWhilePlaying);
    EXPECT_TRUE(hiddenAfterUnload);
    EXPECT_TRUE(pauseShown) << "a seekable player";
    // Compares addresses, not pictures, so it holds only as long as ResourceIcon hands out the
    // same image object for a name each time.
    EXPECT_EQ(pauseWhilePlaying, ResourceIcon("pause").get());
    EXPECT_EQ(pauseWhenPaused, ResourceIcon("play").get());
    EXPECT_EQ(muteIcon, ResourceIcon("nosound").get());
    EXPECT_EQ(refreshesAtEnd, 0);
    EXPECT_EQ(refreshesAfterBurst - refreshesBefore, 1);
}

TEST_F(PlayCommandsTest, AStreamHeightAbove720AsksAndTheAnswerDecides) {
    // Thirteen hours ago lies just outside the 12 hours in which an acceptance spares the
    // question, so the first choice above 720 must ask.
    KeptSettings::Change([](KestrelSettings& settings) {
        settings.MediaPlayer.PrevSRW = data::Now().Add(-std::chrono::hours(13));
    });
    std::vector<std::string> checkedAfterReject, asked;
    int storedAfterReject = 0, storedAfterAccept = 0;
    data::Time acceptedAt;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        QuestionAnswers answers({media::kRejectResponsibility, media::kAcceptResponsibility});
        // All four choices run in one action, which stays inside CheckPlayRenderMethods while a
        // question is open. The answering thread's actions run nested within it, and OnGui's
        // one-minute limit covers the whole sequence.
        OnGui([&] {
            PlayMenu& menu = *program_.context.window.playMenu;
            // Stores the height first and lets the check judge it afterwards. In turn: 1080 is
            // rejected and falls back to 720, 1080 is accepted and stays, 720 needs no question,
            // and 1080 passes on the fresh acceptance.
            const auto choose = [&](int height) {
                KeptSettings::Change(
                    [height](KestrelSettings& settings) { settings.Play.Render.Stream = height; });
                menu.CheckPlayRenderMethods();
            };
            choose(1080);  // rejected
            storedAfterReject =
                KeptSettings::Read([](const KestrelSettings& s) { return s.Play.Render.Stream; });
            // Collects every checked entry, so a mark left on 1080 beside the one on 720 would
            // show up as a second element.
            for (const auto& entry : menu.Actions().stream) {
                if (entry->Checked()) checkedAfterReject.push_back(entry->Text());
            }
            choose(1080);  // accepted
            storedAfterAccept =
                KeptSettings::Read([](const KestrelSettings& s) { return s.Play.Render.Stream; });
            acceptedAt =
                KeptSettings::Read([](const KestrelSettings& s) { return s.MediaPlayer.PrevSRW; });
            choose(720);
            choose(1080);  // within 12 hours: no question
        });
        // Before the window closes, because the answering thread may still need the GUI thread to
        // run its action.
        asked = answers.Finish();
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    // The third change asked nothing: a question would have been closed and noted.
    EXPECT_THAT(asked, ElementsAre("Streaming resolution", "Streaming resolution"));
    EXPECT_EQ(storedAfterReject, 720);
    EXPECT_THAT(checkedAfterReject, ElementsAre("720p   HD"));
    EXPECT_EQ(storedAfterAccept, 1080);
    // An untouched value would fail: 13 hours ago plus one minute is still before now.
    EXPECT_FALSE(acceptedAt.Add(std::chrono::minutes(1)) < data::Now()) << "the acceptance is now";
}

// The strip's import button runs the program's import: the question first (13 hours after the
// last acceptance), closing it imports without storing an acceptance, and a rejection turns
// imports off and hides the button. The stream's address refuses at once, so each import ends
// quickly; where imports land is the import's own tests' matter.
TEST_F(PlayCommandsTest, AnImportAsksFirstAndARejectionHidesTheButton) {
    const TemporaryFolder folder("play-commands-import");
    KeptSettings::Change([](KestrelSettings& settings) {
        settings.MediaPlayer.PrevSIW = data::Now().Add(-std::chrono::hours(13));
    });
    // These start as the opposite of what is expected, so a task that returns early fails the
    // test. endedEach must start true, since each import is and-ed into it.
    bool shownBefore = false, shownAfterReject = true, allowedAfterReject = true;
    bool endedEach = true;
    data::Time acceptedAfterClose;
    std::vector<std::string> asked;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        QuestionAnswers answers({"", "", media::kRejectResponsibility});
        OnGui([&] { GotoDir(program_.context.current, FolderText(folder)); });
        const auto internal = OnEditorPage();
        if (!internal || !internal->Load("C:\\films\\harbour-d120.mp4")) return;
        // A stream of the web as the player holds it.
        const auto streaming = [internal] {
            // Changes only the address and the seekable flag on the player that already holds the
            // loaded film.
            internal->Update([](media::PlayerFields& s) {
                s.url = "https://127.0.0.1:1/watch";
                s.isSeekable = true;
            });
        };
        const auto importEnded = [&] {
            bool active = true;
            // Up to 3000 looks with 10 ms between them, about 30 s, each made on the GUI thread.
            // One import that outlasts this leaves endedEach false, whatever later ones do.
            for (int i = 0; i < 3000 && active; ++i) {
                OnGui([&] { active = media_.StreamImport().Active(); });
                if (active) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            endedEach = endedEach && !active;
        };
        streaming();
        OnGui([&] {
            PlayCommands& commands = *program_.context.window.playCommands;
            commands.UpdateMediaPlayerControls();
            shownBefore = StripPartShown(*commands.Strip()->Button("download"));
            // Returns only after the question has gone, so the stored time can be read on the next
            // line; the import itself may still be running.
            commands.Download();  // closed: imported, nothing stored
            acceptedAfterClose =
                KeptSettings::Read([](const KestrelSettings& s) { return s.MediaPlayer.PrevSIW; });
            program_.context.current.Folder.Set("");
            streaming();
        });
        // The first import must be over before the second is asked for, so that the two do not
        // overlap.
        importEnded();
        // Asks again straight after the first question, which shows that closing it began no
        // 12-hour pause.
        OnGui([&] { program_.context.window.playCommands->Download(); });  // closed again
        importEnded();
        OnGui([&] {
            PlayCommands& commands = *program_.context.window.playCommands;
            // The button and the setting are read right after this, so a rejection must have taken
            // effect on both before Download returns.
            commands.Download();  // rejected
            shownAfterReject = StripPartShown(*commands.Strip()->Button("download"));
            allowedAfterReject = KeptSettings::Read(
                [](const KestrelSettings& s) { return s.MediaPlayer.Allow.Download; });
        });
        asked = answers.Finish();
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    EXPECT_TRUE(shownBefore) << "an address of the web, seekable, imports allowed";
    EXPECT_THAT(asked, ElementsAre("Streaming import", "Streaming import", "Streaming import"));
    EXPECT_TRUE(endedEach) << "an import of a refused address still ran after 30 s";
    // The untouched time, 13 hours ago, plus 12 hours is an hour in the past and passes; an
    // acceptance stored during the test would land almost 12 hours ahead and fail.
    EXPECT_TRUE(acceptedAfterClose.Add(std::chrono::hours(12)) < data::Now())
        << "closing the question stored an acceptance";
    EXPECT_FALSE(shownAfterReject);
    EXPECT_FALSE(allowedAfterReject);
}

TEST_F(PlayCommandsTest, APlayListEntryInAFolderWithoutSuchFilesUnloadsAndListsNothing) {
    const TemporaryFolder folder("play-commands-list");
    std::filesystem::create_directories(folder.Path());
    { std::ofstream(folder / "notes.txt") << "x"; }
    bool unloaded = false;
    std::string title;
    // Starts at 99 so that the expected 0 can only come from a list that was really read.
    std::size_t items = 99;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        const auto internal = OnEditorPage();
        if (!internal || !internal->Load("C:\\films\\harbour-d120.mp4")) return;
        OnGui([&] { GotoDir(program_.context.current, FolderText(folder)); });
        OnGui([&] {
            PlayCommands& commands = *program_.context.window.playCommands;
            // The folder holds only notes.txt, so no sound file is found; the film must be
            // unloaded all the same, and before List returns, as the next line reads the player's
            // fields.
            commands.List(media::ListedKind::Sound);
            unloaded = internal->Fields().file.empty();
            // The list is read only inside this action. If there is none, the title stays empty
            // and the count 99, and both expectations fail.
            if (const media::MediaPlayList* list = commands.SelectedFiles()) {
                title = list->Title;
                items = list->Items.size();
            }
        });
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();

    EXPECT_TRUE(unloaded);
    EXPECT_EQ(title, "Selected files");
    EXPECT_EQ(items, 0u);
}

// The strip under a playing film, for a screenshot.
TEST_F(PlayCommandsTest, StripShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        const auto internal = OnEditorPage();
        if (!internal || !internal->Load("C:\\films\\harbour-d120.mp4")) return;
        OnGui([&] { program_.context.window.playCommands->UpdateMediaPlayerControls(); });
        // The task sleeps and not the GUI thread, so the window goes on painting while it is
        // looked at.
        std::this_thread::sleep_for(std::chrono::seconds(gui::testing::ShowSeconds()));
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();
}

// The resolution question as the user sees it, for a screenshot; answered by its Reject button.
TEST_F(PlayCommandsTest, ResolutionQuestionShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    // Starts as Closed, so only a real press of the Reject button can give the expected answer.
    media::Responsibility answer = media::Responsibility::Closed;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        // Posted without waiting: AskResponsibility returns only once the question is answered,
        // and this same task has to press the button.
        GUA([&] { answer = AskResponsibility(program_.context.area, "Streaming resolution"); });
        std::this_thread::sleep_for(std::chrono::seconds(gui::testing::ShowSeconds()));
        HWND dialog = ::FindWindowW(nullptr, L"Streaming resolution");
        HWND reject = dialog ? ::FindWindowExW(dialog, nullptr, L"Button", L"Reject responsibility")
                             : nullptr;
        // The click is posted to the button, so the task does not wait here for the dialog to
        // handle it; with no dialog or button found, nothing is pressed.
        if (reject) ::PostMessageW(reject, BM_CLICK, 0, 0);
        // An empty action makes the task wait until the GUI thread has taken up posted work again,
        // before the closing is posted.
        OnGui([] {});
        GUA([&] { CloseProgram(program_.context.window); });
    });
    program_.RunWindow();
    task.join();
    EXPECT_EQ(answer, media::Responsibility::Rejected);
}

}  // namespace
}  // namespace kestrel
