/*
 * Tests the Speak menu and the speech monitor against real Win32 menus and dialogs, with a
 * recording voice and sound player in place of the real ones. The fixture wires speech, host and
 * UI together much as the program does, counts the starts of the clipboard reader and records the
 * icons and help topics asked for. Menu tests trigger actions and read the ticks back from the
 * menu handle; monitor tests do their work in the callback that runs once the dialog has started,
 * and must close the dialog themselves for the modal call to return.
 */
#include "kestrel/speech/SpeechUi.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/Utf.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/font.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/speech/SpeechMonitor.h"
#include "kestrel/speech/core/FakeSpeechEnv.h"
#include "win/assert.h"

namespace kestrel {
namespace {

// A square of one colour per icon name, so each picture shows which icon it stands for.
std::shared_ptr<gui::Image> NamedIcon(std::string_view name) {
    // Kept by name so that asking twice gives the same image object: the monitor tests compare a
    // button's picture with NamedIcon by pointer.
    static std::map<std::string, std::shared_ptr<gui::Image>, std::less<>> made;
    if (auto found = made.find(name); found != made.end()) return found->second;
    const std::size_t hash = std::hash<std::string_view>{}(name);
    gui::RgbaImage raster;
    raster.Width = raster.Height = 16;
    raster.Pix.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            auto* p = raster.At(x, y);
            const bool border = x < 2 || y < 2 || x > 13 || y > 13;
            // The frame is two pixels wide: x = 1 and x = 14 belong to it, x = 2 to 13 are filled.
            // The fill takes the three lowest bytes of the name's hash as its colour.
            p[0] = border ? 40 : static_cast<std::uint8_t>(hash);
            p[1] = border ? 40 : static_cast<std::uint8_t>(hash >> 8);
            p[2] = border ? 40 : static_cast<std::uint8_t>(hash >> 16);
            p[3] = 255;
        }
    }
    auto bitmap = gui::NewBitmapFromImage(raster);
    // A bitmap that could not be made is stored as null, and later calls for that name return the
    // null.
    return made.emplace(std::string(name), bitmap ? *bitmap : nullptr).first->second;
}

// GUA as the shell gives it: inline on the GUI thread, else queued for the GUI thread's loop.
std::atomic<int> posted{0};
// Counts before it runs or queues the action, so a test can tell from the count alone whether
// anything was posted. The count is atomic because speaking threads post too.
void Post(std::function<void()> action) {
    ++posted;
    if (win::IsMessageThread()) {
        action();
    } else {
        gui::Synchronize(std::move(action));
    }
}

// Replaces the whole speech section: a switch the caller leaves out goes to its default instead of
// keeping its value.
void SetSpeechSettings(const SpeechSettings& speech) {
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.Speech = speech; });
}

SpeechSettings SpeechSettingsNow() {
    KestrelSettings& settings = kestrelSettings();
    return settings.Exclusive([&] { return settings.Speech; });
}

// One item of a Win32 menu as text: "-" for a separator, else its text, then " [picture]" when it
// shows one and " checked" when it is ticked.
std::string MenuItemLine(HMENU menu, int index) {
    // Text beyond 127 characters would be cut, as the buffer also holds the closing zero.
    wchar_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_BITMAP;
    info.dwTypeData = text;
    info.cch = 128;
    // TRUE looks the item up by its position from 0, with separators counted: Paused is item 6 and
    // Stopped item 7, since the first separator takes place 4.
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info)) return "?";
    if (info.fType & MFT_SEPARATOR) return "-";
    std::string line = data::Utf8(std::wstring_view(text));
    if (info.hbmpItem) line += " [picture]";
    if (info.fState & MFS_CHECKED) line += " checked";
    return line;
}

std::vector<std::string> MenuLines(HMENU menu) {
    std::vector<std::string> lines;
    // An invalid menu gives a count of -1, so the loop does not run and the list stays empty.
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        lines.push_back(MenuItemLine(menu, i));
    return lines;
}

class SpeechUiTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Taken before the test's own switches go in, so that TearDown can put the record back for
        // the tests that follow.
        saved_ = SpeechSettingsNow();
        SetSpeechSettings({.Assist = true, .ClipBoard = true, .PauseBetweenSentences = true});
        // Closes the circle: the host can now have the UI check the settings, which ticks the menu
        // and counts a reader start.
        host.SetSettingsCheck([this] { ui.CheckSpeechSettings(); });
    }
    void TearDown() override {
        // Speaking tasks still work with the host and the settings, so they end before the check
        // is removed and the saved record returns.
        speech.WaitForTasks();
        host.SetSettingsCheck({});
        SetSpeechSettings(saved_);
        GuiTest::TearDown();
    }
    void Choose(SpeakCommand command) {
        // A failed assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(ui.Action(command));
        // Goes through the action's ID, so the subscribed handler runs as for a real choice, and
        // not SpeechUi's private method.
        ASSERT_TRUE(gui::TriggerActionById(ui.Action(command)->ID()));
    }

    RecordingVoice voice;
    RecordingSoundPlayer player;
    ManualSpeechClock clock{true};
    ProgramSpeechHost host{kestrelSettings(), Post};
    ScriptedAsker asker;
    Speech speech{voice, player, clock, host, asker};
    std::vector<std::string> iconsAsked;
    std::function<void(gui::FormBase&)> dress;  // the program's font and icon; none by default
    data::Strings help;
    int readerStarts = 0;
    SpeechUi ui{speech, host,
                SpeechShell{.post = Post,
                            .icon =
                                [this](std::string_view name) {
                                    iconsAsked.emplace_back(name);
                                    return NamedIcon(name);
                                },
                            .dressDialog =
                                [this](gui::FormBase& dialog) {
                                    if (dress) dress(dialog);
                                },
                            .showHelp = [this](const data::Strings& topics) { help = topics; }},
                [this] { ++readerStarts; }};

  private:
    SpeechSettings saved_;
};

TEST_F(SpeechUiTest, TheMenuHasElevenEntriesWithTheirTextsIconsAndCheckMarks) {
    // ClipBoard is left out and so expected without a tick, although SetUp had switched it on.
    SetSpeechSettings({.Assist = true, .PauseBetweenSentences = true, .Stopped = true});
    auto menu = ui.MakeSpeakMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(MenuLines((*menu)->Handle()),
              (std::vector<std::string>{"&Assist [picture] checked", "From &Clipboard [picture]",
                                        "Paus&e between sentences checked", "P&unctuation", "-",
                                        "&Again [picture]", "&Paused [picture]",
                                        "&Stopped [picture] checked", "&Break [picture]", "-",
                                        "&Monitor [picture]"}));
    // Nine of the eleven entries are commands. The two without a picture, the pause between
    // sentences and punctuation, never reach the icon callback, which leaves seven names in menu
    // order.
    EXPECT_EQ(iconsAsked, (std::vector<std::string>{"about", "clipboard", "refresh", "pause",
                                                    "abort", "exit", "display"}));
    EXPECT_EQ(readerStarts, 0);  // the main window's check starts the reader
}

// Paused and Stopped exclude each other here: ticking Paused clears Stopped, and unticking it
// brings neither back. Each choice is checked in the settings record and in the menu's own ticks.
TEST_F(SpeechUiTest, PausedWhileStoppedIsTickedTicksPausedAndUnticksStopped) {
    SetSpeechSettings({.Stopped = true});
    auto menu = ui.MakeSpeakMenu();
    ASSERT_TRUE(menu);
    const HMENU handle = (*menu)->Handle();
    Choose(SpeakCommand::TogglePaused);
    EXPECT_TRUE(SpeechSettingsNow().Paused);
    EXPECT_FALSE(SpeechSettingsNow().Stopped);
    EXPECT_EQ(MenuItemLine(handle, 6), "&Paused [picture] checked");
    EXPECT_EQ(MenuItemLine(handle, 7), "&Stopped [picture]");
    // Making the menu sets the ticks without starting the reader, so this single start comes from
    // the choice.
    EXPECT_EQ(readerStarts, 1);

    Choose(SpeakCommand::TogglePaused);
    EXPECT_FALSE(SpeechSettingsNow().Paused);
    EXPECT_FALSE(SpeechSettingsNow().Stopped);
    EXPECT_EQ(MenuItemLine(handle, 6), "&Paused [picture]");
    EXPECT_EQ(MenuItemLine(handle, 7), "&Stopped [picture]");

    Choose(SpeakCommand::ToggleClipboard);
    Choose(SpeakCommand::TogglePunctuation);
    EXPECT_TRUE(SpeechSettingsNow().ClipBoard);
    EXPECT_TRUE(SpeechSettingsNow().Punctuation);
    EXPECT_EQ(MenuItemLine(handle, 1), "From &Clipboard [picture] checked");
    EXPECT_EQ(MenuItemLine(handle, 3), "P&unctuation checked");
    // Four choices so far, two of Paused and one each of the clipboard and punctuation, with one
    // settings check apiece.
    EXPECT_EQ(readerStarts, 4);
}

TEST_F(SpeechUiTest, AgainReadsTheLastClipboardTextAndSwitchesPausedAndStoppedOff) {
    auto menu = ui.MakeSpeakMenu();
    ASSERT_TRUE(menu);
    speech.AddRecentSpokenText("An older text.", 10);
    speech.AddRecentSpokenText("The last text.", 10);
    SetSpeechSettings({.Assist = true, .Stopped = true});
    // The record was changed without the menu knowing; this ticks Stopped and counts as the first
    // reader start.
    ui.CheckSpeechSettings();
    Choose(SpeakCommand::Again);
    // Again speaks on a task of its own, so the voice's record is complete only after this wait.
    speech.WaitForTasks();
    EXPECT_EQ(voice.Spoken(), (std::vector<std::string>{"The last text."}));
    EXPECT_EQ(speech.RecentSpokenText(), (data::Strings{"The last text."}));
    EXPECT_FALSE(SpeechSettingsNow().Stopped);
    EXPECT_EQ(MenuItemLine((*menu)->Handle(), 7), "&Stopped [picture]");
    EXPECT_EQ(readerStarts, 2);  // the check after Again starts the reader as well

    // The text spoken next has to come through, which shows that an idle break is not kept for
    // later speech.
    Choose(SpeakCommand::Break);  // nothing is spoken: nothing to break
    speech.Speak("Next");
    EXPECT_EQ(voice.Spoken().back(), "Next");
}

// Follows one monitor from opening to closing, then opens a second. The buttons show the state
// they stand for: " Paused" with the play picture while paused, " Pause" with the pause picture
// otherwise, and Stop likewise.
TEST_F(SpeechUiTest, TheMonitorShowsRecentTextsAndCollectsSpokenTextsWhileOpen) {
    speech.AddRecentSpokenText("first", 10);
    speech.AddRecentSpokenText("second", 10);
    SetSpeechSettings({.Assist = true, .Paused = true});
    bool ran = false;
    ui.RunSpeechDialog([&](SpeechMonitor& monitor) {
        ran = true;
        EXPECT_EQ(monitor.TextBox().Text(), "first\r\nsecond");
        EXPECT_EQ(monitor.Button(MonitorButton::Pause).Text(), " Paused");
        EXPECT_EQ(monitor.Button(MonitorButton::Pause).Image(), NamedIcon("play"));
        EXPECT_EQ(monitor.Button(MonitorButton::Stop).Text(), " Stop");
        EXPECT_EQ(monitor.Button(MonitorButton::Stop).Image(), NamedIcon("abort"));
        EXPECT_EQ(monitor.Button(MonitorButton::Help).Text(), " help");
        EXPECT_EQ(monitor.Button(MonitorButton::Close).Text(), " Close");
        // SendMessageW returns only after the click has been handled, so the result can be checked
        // on the next line.
        SendMessageW(monitor.Button(MonitorButton::Help).Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(help, (data::Strings{"Speech", "input"}));
        // A speaking task posts its line; the check below is queued after it.
        std::thread([this] { speech.Speak("Hello there"); }).join();
        // The GUI thread stood in join() while the text was spoken, so the line was only queued
        // and the text box has not changed yet. Queued behind it, this check sees the line. It
        // also works the buttons and closes the dialog, after the started callback has returned.
        gui::Synchronize([&monitor] {
            EXPECT_EQ(monitor.TextBox().Text(), "first\r\nsecond\r\nHello there");
            SendMessageW(monitor.Button(MonitorButton::Pause).Handle(), BM_CLICK, 0, 0);
            EXPECT_FALSE(SpeechSettingsNow().Paused);
            EXPECT_EQ(monitor.Button(MonitorButton::Pause).Text(), " Pause");
            EXPECT_EQ(monitor.Button(MonitorButton::Pause).Image(), NamedIcon("pause"));
            SendMessageW(monitor.Button(MonitorButton::Stop).Handle(), BM_CLICK, 0, 0);
            EXPECT_TRUE(SpeechSettingsNow().Stopped);
            EXPECT_EQ(monitor.Button(MonitorButton::Stop).Text(), " Stopped");
            EXPECT_EQ(monitor.Button(MonitorButton::Stop).Image(), NamedIcon("play"));
            SendMessageW(monitor.Button(MonitorButton::Close).Handle(), BM_CLICK, 0, 0);
        });
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(readerStarts, 2);  // Pause and Stop made the menu agree

    // Closed: nothing is collected any more.
    SetSpeechSettings({.Assist = true});
    // Stopped is no longer set, so the text still reaches the voice; an unchanged count then shows
    // that no monitor was told of it.
    const int postedBefore = posted;
    std::thread([this] { speech.Speak("Not shown"); }).join();
    EXPECT_EQ(posted, postedBefore);
    EXPECT_EQ(voice.Spoken().back(), "Not shown");

    // Opened again it shows the recent texts, not the lines of the earlier opening; Escape
    // presses Close.
    bool closed = false;
    ui.RunSpeechDialog([&closed](SpeechMonitor& monitor) {
        EXPECT_EQ(monitor.TextBox().Text(), "first\r\nsecond");
        // Attached beside the monitor's own handling, so the flag proves that Close was really
        // pressed and the dialog did not just end.
        monitor.Button(MonitorButton::Close).Clicked().Attach([&closed] { closed = true; });
        // Windows' dialog keyboard handling turns Escape into this same IDCANCEL command.
        SendMessageW(monitor.Dialog().Handle(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(closed);
}

// Holds the voice inside its first sentence, which gives a steady speaking state to check the
// buttons in. The order is fixed: idle, Again clicked, voice inside the sentence, Break clicked,
// voice let go, idle again.
TEST_F(SpeechUiTest, TheMonitorEnablesAgainWhileIdleAndBreakWhileSpeaking) {
    std::mutex lock;
    std::condition_variable changed;
    bool speaking = false, release = false;
    // Runs on the speaking task. The wait gives up the lock, so the GUI thread can take it to read
    // `speaking` and to set `release`.
    voice.OnSpeak([&](const std::string&) {
        std::unique_lock held(lock);
        speaking = true;
        changed.notify_all();
        changed.wait(held, [&] { return release; });
    });
    speech.AddRecentSpokenText("One sentence. Another sentence. A third sentence.", 10);
    ui.RunSpeechDialog([&](SpeechMonitor& monitor) {
        // Called directly, so the checks need not wait for the monitor's own refresh.
        monitor.Refresh();
        EXPECT_TRUE(monitor.Button(MonitorButton::Again).Enabled());
        EXPECT_FALSE(monitor.Button(MonitorButton::Break).Enabled());
        SendMessageW(monitor.Button(MonitorButton::Again).Handle(), BM_CLICK, 0, 0);
        // The click itself disables the button, before any refresh and whether or not the task has
        // begun to speak.
        EXPECT_FALSE(monitor.Button(MonitorButton::Again).Enabled());
        {
            std::unique_lock held(lock);
            // Without this wait the refresh below could run before the voice had started.
            changed.wait(held, [&] { return speaking; });
        }
        monitor.Refresh();
        EXPECT_FALSE(monitor.Button(MonitorButton::Again).Enabled());
        EXPECT_TRUE(monitor.Button(MonitorButton::Break).Enabled());
        // Break comes while the first sentence is still held, so the other two cannot have
        // started.
        SendMessageW(monitor.Button(MonitorButton::Break).Handle(), BM_CLICK, 0, 0);
        EXPECT_FALSE(monitor.Button(MonitorButton::Break).Enabled());
        {
            // The lock has to be free again before WaitForTasks: the voice needs it to leave its
            // wait, and both sides would hang otherwise.
            std::lock_guard held(lock);
            release = true;
        }
        changed.notify_all();
        speech.WaitForTasks();
        monitor.Refresh();
        EXPECT_TRUE(monitor.Button(MonitorButton::Again).Enabled());
        EXPECT_FALSE(monitor.Button(MonitorButton::Break).Enabled());
        monitor.Dialog().Cancel();
    });
    // The break let the first sentence finish and dropped the other two.
    EXPECT_EQ(voice.Spoken(), (std::vector<std::string>{"One sentence."}));
}

// The monitor's own refresh, once a second, sets the buttons from the speech's state without a
// click. The check waits for it on the dialog's loop.
TEST_F(SpeechUiTest, TheMonitorRefreshesItsButtonsWhileOpen) {
    // A timer callback is a plain function pointer and cannot capture, so it reaches the monitor
    // through this static.
    static SpeechMonitor* open = nullptr;
    ui.RunSpeechDialog([](SpeechMonitor& monitor) {
        open = &monitor;
        // Both buttons are set to the opposite of the idle state, so finding them right again can
        // only be the refresh's work.
        monitor.Button(MonitorButton::Again).SetEnabled(false);
        monitor.Button(MonitorButton::Break).SetEnabled(true);
        SetTimer(monitor.Dialog().Handle(), 1, 50, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
            // Looks every 50 ms and leaves the dialog open until the refresh has enabled Again.
            if (!open->Button(MonitorButton::Again).Enabled()) return;
            KillTimer(hwnd, id);
            EXPECT_FALSE(open->Button(MonitorButton::Break).Enabled());
            open->Dialog().Cancel();
        });
    });
    open = nullptr;
}

// How long a look-only window stays up, in milliseconds.
UINT ShowMilliseconds() {
    return 1000 * gui::testing::ShowSeconds();
}

// The Speak menu opened over the program's window, then the monitor over it with a few lines, each
// up for a look.
TEST_F(SpeechUiTest, LookAtTheMenuAndTheMonitor) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetSpeechSettings(
        {.Assist = true, .ClipBoard = true, .PauseBetweenSentences = true, .Paused = true});
    speech.AddRecentSpokenText("The invoice of March was sent.", 10);
    speech.AddRecentSpokenText("Meeting at ten with the accountant.", 10);
    // Dressed in a font of its own, as the program dresses it in the settings' font.
    dress = [](gui::FormBase& dialog) {
        // If the font cannot be made, the dialog keeps the look it has.
        if (auto font = gui::Font::New("Tahoma", 11, gui::FontItalic)) dialog.SetFont(*font);
    };
    gui::FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetTitle("Kestrel"));
    ASSERT_TRUE(form.SetBoundsPixels({20, 20, 900, 600}));
    auto menu = ui.MakeSpeakMenu();
    ASSERT_TRUE(menu);
    form.Show();
    // The work is queued from the form's start, so it runs in the form's message loop once Run is
    // under way.
    form.Starting().Attach([&] {
        gui::Synchronize([&] {
            (*menu)->updateItemsWithImageForWindow(&form);
            // Set before the menu opens, because TrackPopupMenuEx returns only when the menu has
            // closed. The menu's own loop still delivers the timer, whose callback closes it. With
            // no window given, Windows picks the timer's ID and passes it to the callback.
            SetTimer(nullptr, 0, ShowMilliseconds(), [](HWND window, UINT, UINT_PTR id, DWORD) {
                KillTimer(window, id);
                EndMenu();
            });
            POINT at{40, 40};
            // TrackPopupMenuEx takes screen coordinates, while the point is meant within the form.
            ClientToScreen(form.Handle(), &at);
            TrackPopupMenuEx((*menu)->Handle(), TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y,
                             form.Handle(), nullptr);
            ui.RunSpeechDialog([this](SpeechMonitor& monitor) {
                // Spoken from another thread, as the program's speaking tasks do, so the lines
                // reach the monitor through the queue.
                std::thread([this] {
                    speech.Speak("Starting");
                    speech.Speak("3 times Done.");
                }).join();
                SetTimer(monitor.Dialog().Handle(), 1, ShowMilliseconds(),
                         [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
                             KillTimer(hwnd, id);
                             SendMessageW(hwnd, WM_CLOSE, 0, 0);
                         });
            });
            // Reached when the monitor has closed; closing the form lets Run below return and the
            // test end.
            SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
        });
    });
    form.Run();
}

}  // namespace
}  // namespace kestrel
