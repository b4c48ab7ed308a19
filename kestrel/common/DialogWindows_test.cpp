/*
 * Drives the real question windows through the Ask functions and checks what they show, return,
 * play and speak. A test typically lists the windows it expects in a WindowDriver, asks its
 * question through RunBesideForm, and lets the driver's callbacks inspect the window and press a
 * button. The callbacks write into locals of the test, which are checked once the question has
 * returned. Sounds and speech go to a recording assist, so their order can be compared as well.
 */
#include "kestrel/common/DialogWindows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <thread>

#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

using testing::ChildrenOfClass;
using testing::ChildTexts;
using ::testing::Contains;
using testing::HoldForLook;
using testing::Press;
using testing::RunBesideForm;
using testing::TestGuiThread;
using testing::TypeInto;
using testing::WindowDriver;
using testing::WindowText;

// The default sounds of the settings.
const std::string kQuery = "SoundAssist: note", kAnnouncement = "SoundAssist: blib",
                  kError = "SoundAssist: axish";

// The fixture installs the dialog asker while its members are initialised and puts the former
// asker back afterwards. Members are initialised in the order they are declared, so `assist_` and
// `gui_` must stay above `previous_`, whose initialiser uses both.
class DialogWindowsTest : public gui::testing::GuiTest {
  protected:
    // The former asker returns while `gui_` and `assist_` still exist, since members are destroyed
    // only after TearDown. Later tests then don't ask through a runner that is gone.
    void TearDown() override {
        SetAsker(previous_);
        GuiTest::TearDown();
    }
    std::vector<std::string> Recorded() const { return assist_->Recorded(); }

    // Shared by three users: the scope below, the asker's speech service and the tests that read
    // the record. An entry made through any of them lands in the same list.
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist assisted_{assist_};
    TestGuiThread gui_;
    std::shared_ptr<Asker> previous_ = InstallDialogAsker(
        gui_.Runner(), TestGuiThread::Post(),
        {.settings = kestrelSettings(), .speech = assist_, .types = FileTypes()});
};

// The window that takes the keys on the thread that owns `window`.
HWND KeyFocusOf(HWND window) {
    // GetGUIThreadInfo fails unless cbSize is set. The remaining fields start at zero, so a failed
    // call yields a null focus window, which compares unequal to an existing edit. GetFocus would
    // not do here, as it knows only the calling thread's message queue.
    GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// Returns the first button whose caption equals `text` exactly, case included, or null when there
// is none.
HWND ButtonNamed(HWND window, const std::string& text) {
    for (HWND button : ChildrenOfClass(window, "Button"))
        if (WindowText(button) == text) return button;
    return nullptr;
}

// Runs the same question once with Yes and once with No. The text gains " ?" at its end on the
// screen, while speech takes the first line alone: "Delete?\nAll of it" is spoken as "Delete? ?"
// after the title.
TEST_F(DialogWindowsTest, ConfirmationFromATaskShowsTheQuestionAndSpeaksTheAnswer) {
    struct Case {
        int press;
        bool yes;
        std::string spoken;
    } cases[] = {{IDYES, true, "SpeakAssist: Confirmed"}, {IDNO, false, "SpeakAssist: Denied"}};
    for (const Case& c : cases) {
        assist_->Clear();
        std::vector<std::string> texts;
        // Starts as the opposite of the expected answer, so a question that never writes its
        // result fails the check.
        bool answer = !c.yes;
        {
            WindowDriver driver({{"Confirmation required", [&](HWND box) {
                                      texts = ChildTexts(box, "Static");
                                      HoldForLook();
                                      Press(box, c.press);
                                  }}});
            // Returns only once the question is answered, so `answer` and `texts` are complete
            // when they are checked below.
            RunBesideForm([&] { answer = AskConfirm("Delete?\nAll of it"); });
            EXPECT_EQ(driver.Missed(), 0);
        }
        EXPECT_EQ(answer, c.yes);
        // Both lines are shown, only the first is spoken.
        EXPECT_THAT(texts, Contains("Delete?\nAll of it ?"));
        EXPECT_EQ(Recorded(),
                  (std::vector<std::string>{kQuery, "SpeakAssist: Confirmation required,Delete? ?",
                                            c.spoken}));
    }
}

// A leading "!" turns a note into a warning and is cut from the text: "!Disk full" shows "Disk
// full" with the error sound. A "!" with nothing after it stays an ordinary note and is shown as
// it is. Speech gives the kind of note, not its text.
TEST_F(DialogWindowsTest, NotesShowAWarningOrInformationWithTheirSounds) {
    struct Case {
        std::string note, title, text, sound, spoken;
    } cases[] = {
        {"!Disk full", "Warning \u2757\uFE0F", "Disk full", kError, "SpeakAssist: Warning"},
        {"!", "Info", "!", kAnnouncement, "SpeakAssist: Info"},
        {"Saved", "Info", "Saved", kAnnouncement, "SpeakAssist: Info"},
    };
    for (const Case& c : cases) {
        assist_->Clear();
        std::vector<std::string> texts;
        bool icon = false;
        {
            WindowDriver driver({{c.title, [&](HWND box) {
                                      texts = ChildTexts(box, "Static");
                                      // A static's kind sits in the low bits of its style. The
                                      // mask removes the other flags, which would otherwise make
                                      // the comparison with SS_ICON fail.
                                      for (HWND s : ChildrenOfClass(box, "Static"))
                                          if ((::GetWindowLongW(s, GWL_STYLE) & SS_TYPEMASK) ==
                                              SS_ICON)
                                              icon = true;
                                      HoldForLook();
                                      Press(box, IDOK);
                                  }}});
            RunBesideForm([&] { AskNote(c.note); });
            EXPECT_EQ(driver.Missed(), 0) << c.note;
        }
        EXPECT_THAT(texts, Contains(c.text)) << c.note;
        EXPECT_TRUE(icon) << c.note;
        EXPECT_EQ(Recorded(), (std::vector<std::string>{c.sound, c.spoken})) << c.note;
    }
}

// The driver expects no window, so LeftOpen shows whether one came up all the same. An empty
// record shows that the blank note ended before any sound or speech.
TEST_F(DialogWindowsTest, ABlankNoteShowsAndPlaysNothing) {
    WindowDriver driver({});
    RunBesideForm([] { AskNote("   "); });
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(driver.LeftOpen(), 0);
}

// The "*" in front of the question asks for a password and is neither shown nor spoken: "*PIN"
// becomes the label "PIN ?" and the speech "PIN". The record must end there, because an entry
// after the question could give the typed answer away.
TEST_F(DialogWindowsTest, APasswordIsTypedHiddenAndNeverSpoken) {
    bool hidden = false, revealOffered = false;
    std::vector<std::string> labels;
    std::string answer;
    {
        WindowDriver driver({{"Question \u2753", [&](HWND window) {
                                  HWND edit = ChildrenOfClass(window, "Edit").at(0);
                                  // The edit reports its masking character, and zero when it shows
                                  // plain text. Any character other than zero therefore counts as
                                  // hidden.
                                  hidden = ::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0) != 0;
                                  HWND reveal = ButtonNamed(window, "reveal password");
                                  // The button is looked up by its caption and may be null, so
                                  // that is tested before its visibility.
                                  revealOffered = reveal && ::IsWindowVisible(reveal);
                                  // The window's captions draw their own text.
                                  labels = ChildTexts(window, "Gui_Static_Class");
                                  TypeInto(edit, "1234");
                                  HoldForLook();
                                  Press(window, IDOK);
                              }}});
        RunBesideForm([&] { answer = AskQuestion("*PIN", ""); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(answer, "1234");
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(revealOffered);
    EXPECT_EQ(labels, (std::vector<std::string>{"PIN ?", "Answer"}));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{kQuery, "SpeakAssist: PIN"}));
}

// Walks through three steps: click reveal, confirm in the message box, then look at the first
// window again. The cancel at the end shows that revealing the password does not by itself give an
// answer.
TEST_F(DialogWindowsTest, RevealShowsThePasswordOnceTheUserConfirms) {
    std::vector<std::string> asked;
    bool shown = false, revealGone = false;
    std::string answer;
    {
        // The first click is posted, not sent: a sent click would return only after the
        // confirmation box it opens had closed, and the driver could not get to that box.
        // `waitGone` is false because the question window stays open beneath it and is visited
        // again in the third step.
        WindowDriver driver({
            {"Question \u2753",
             [](HWND window) {
                 ::PostMessageW(ButtonNamed(window, "reveal password"), BM_CLICK, 0, 0);
             },
             /*waitGone=*/false},
            {"Confirmation required",
             [&](HWND box) {
                 asked = ChildTexts(box, "Static");
                 Press(box, IDYES);
             }},
            {"Question \u2753",
             [&](HWND window) {
                 HWND edit = ChildrenOfClass(window, "Edit").at(0);
                 shown = ::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0) == 0;
                 // IsWindowVisible is false for a null handle too, so this holds whether the
                 // button was hidden or removed.
                 revealGone = !::IsWindowVisible(ButtonNamed(window, "reveal password"));
                 Press(window, IDCANCEL);
             }},
        });
        RunBesideForm([&] { answer = AskQuestion("*PIN", ""); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_THAT(asked,
                Contains("Reveal password:\nAre you sure that nobody can see your screen ?"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(revealGone);
    EXPECT_EQ(answer, "");  // cancelled: the empty default, and "None" is not spoken
    EXPECT_THAT(Recorded(), ::testing::Not(Contains("SpeakAssist: None")));
}

// The answer's edit once had no size at all: the default answer was there but never seen.
TEST_F(DialogWindowsTest, AQuestionCancelledKeepsItsDefaultAnswer) {
    // Both strings start empty, so "Bob" can only come from the window and from the returned
    // answer.
    std::string shown, answer;
    RECT placed{};
    bool focused = false;
    {
        WindowDriver driver({{"Question \u2753", [&](HWND window) {
                                  HWND edit = ChildrenOfClass(window, "Edit").at(0);
                                  shown = WindowText(edit);
                                  ::GetWindowRect(edit, &placed);
                                  // The user can type at once only if the edit already has the
                                  // keys, so the focus is read before any input is sent.
                                  focused = KeyFocusOf(window) == edit;
                                  Press(window, IDCANCEL);
                              }}});
        RunBesideForm([&] { answer = AskQuestion("Name", "Bob"); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(shown, "Bob");
    // The rectangle starts as all zeros, and an edit without size would fail both bounds. They are
    // lower limits and not exact sizes, which leaves room for fonts and scaling.
    EXPECT_GT(placed.right - placed.left, 200);
    EXPECT_GT(placed.bottom - placed.top, 10);
    EXPECT_TRUE(focused);
    EXPECT_EQ(answer, "Bob");
    // A cancel returns the default "Bob" but speaks "None". In the password test above the default
    // is empty, and there "None" must not be spoken.
    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{kQuery, "SpeakAssist: Name", "SpeakAssist: None"}));
}

// Three ways to leave the window: "Ban " is completed to "Banana", "zzz" matches no entry and is
// returned as typed with index -1, and cancel drops the typed "Apple" and returns an empty answer
// with -1.
TEST_F(DialogWindowsTest, TheSelectionCompletesTypedTextAndTakesAnyAnswer) {
    const std::vector<std::string> fruit{"Apple", "Apricot", "Banana"};
    struct Case {
        std::string typed;
        int press;
        std::string shown;  // the box's text before the press
        Selection want;
        std::string spoken;
    } cases[] = {
        {"Ban ", IDOK, "Banana", {"Banana", -1}, "SpeakAssist: OK,Banana"},
        {"zzz", IDOK, "zzz", {"zzz", -1}, "SpeakAssist: OK,zzz"},
        {"Apple", IDCANCEL, "Apple", {"", -1}, "SpeakAssist: Canceled"},
    };
    for (const Case& c : cases) {
        assist_->Clear();
        std::string shown;
        DWORD selection = 0;
        // A value that no case expects, so an answer that was never written can't pass for a real
        // one.
        Selection answer{"unanswered", 7};
        {
            WindowDriver driver({{"Question", [&](HWND window) {
                                      HWND box = ChildrenOfClass(window, "ComboBox").at(0);
                                      HWND edit = ChildrenOfClass(box, "Edit").at(0);
                                      TypeInto(edit, c.typed);
                                      shown = WindowText(box);
                                      // EM_GETSEL packs the start of the selection into the low
                                      // word and its end into the high word. For "Banana" they
                                      // must be 0 and 6, the whole word.
                                      selection =
                                          static_cast<DWORD>(::SendMessageW(edit, EM_GETSEL, 0, 0));
                                      Press(window, c.press);
                                  }}});
            RunBesideForm([&] { answer = AskSelect("Fruit", fruit, "", false); });
            EXPECT_EQ(driver.Missed(), 0) << c.typed;
        }
        EXPECT_EQ(shown, c.shown) << c.typed;
        if (c.typed == "Ban ") {
            // The completion is selected whole, so typing on replaces it.
            EXPECT_EQ(LOWORD(selection), 0);
            EXPECT_EQ(HIWORD(selection), 6);
        }
        if (c.want.answer == "Banana") {
            EXPECT_EQ(answer.answer, "Banana");
        } else {
            EXPECT_EQ(answer, c.want) << c.typed;
        }
        EXPECT_EQ(Recorded(),
                  (std::vector<std::string>{kQuery, "SpeakAssist: Question, Fruit", c.spoken}))
            << c.typed;
    }
}

// The default "Apple" is in the box when the window opens, and the edit has the focus. Row 1 is
// then chosen by message; Windows sends no CBN_SELCHANGE for that, so the choice has to be found
// without the notice. The index in the answer counts from zero in `fruit`, which makes "Apricot"
// 1.
TEST_F(DialogWindowsTest, TheDefaultAnswerIsShownAndAChosenRowIsReportedInTheCallersList) {
    const std::vector<std::string> fruit{"Apple", "Apricot", "Banana"};
    Selection answer;
    std::string shown;
    bool focused = false;
    {
        WindowDriver driver({{"Question", [&](HWND window) {
                                  HWND box = ChildrenOfClass(window, "ComboBox").at(0);
                                  shown = WindowText(box);
                                  focused =
                                      KeyFocusOf(window) == ChildrenOfClass(box, "Edit").at(0);
                                  ::SendMessageW(box, CB_SETCURSEL, 1, 0);
                                  Press(window, IDOK);
                              }}});
        RunBesideForm([&] { answer = AskSelect("Fruit", fruit, "Apple", true); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(shown, "Apple");
    EXPECT_TRUE(focused);
    EXPECT_EQ(answer, (Selection{"Apricot", 1}));
}

// Typing "b?" filters instead of completing: the text stays as typed, and of the four entries only
// "Banana" and "Blueberry" remain, so capitals make no difference. The list must also drop down
// without a click.
TEST_F(DialogWindowsTest, AFilterShowsTheMatchingEntriesAndKeepsTheListOpen) {
    std::vector<std::string> entries;
    std::string text;
    bool dropped = false;
    {
        WindowDriver driver({{"Question", [&](HWND window) {
                                  HWND box = ChildrenOfClass(window, "ComboBox").at(0);
                                  TypeInto(ChildrenOfClass(box, "Edit").at(0), "b?");
                                  // The keep-open step comes within half a second.
                                  for (int i = 0; i < 100 && !dropped; ++i) {
                                      // One hundred waits of 20 ms allow two seconds, well above
                                      // the expected delay, and the loop ends as soon as the list
                                      // is down.
                                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                      dropped = ::SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0);
                                  }
                                  const auto count = ::SendMessageW(box, CB_GETCOUNT, 0, 0);
                                  for (int i = 0; i < count; ++i) {
                                      // CB_GETLBTEXT copies without knowing the size of the
                                      // buffer, so this must hold the longest entry and its final
                                      // null. "Blueberry" needs 10 of the 64 places.
                                      wchar_t item[64] = {};
                                      ::SendMessageW(box, CB_GETLBTEXT, i,
                                                     reinterpret_cast<LPARAM>(item));
                                      entries.push_back(win::Narrow(item));
                                  }
                                  text = WindowText(box);
                                  HoldForLook();
                                  Press(window, IDCANCEL);
                              }}});
        RunBesideForm([&] {
            AskSelect("Fruit", {"Apple", "Apricot", "Banana", "Blueberry"}, "", false);
        });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Banana", "Blueberry"}));
    EXPECT_EQ(text, "b?");
    EXPECT_TRUE(dropped);
}

// Asks from a new thread that has no form. Even the defaults "Bob" and "Apple" are not returned,
// so a caller can't take them for a user's answer. The join makes sure that all the calls have
// returned before the record is read.
TEST_F(DialogWindowsTest, WithoutAWindowEveryQuestionGetsItsEmptyAnswerAtOnce) {
    std::thread([] {
        EXPECT_FALSE(AskConfirm("Delete?"));
        AskNote("!Disk full");
        EXPECT_EQ(AskQuestion("Name", "Bob"), "");
        EXPECT_EQ(AskSelect("Fruit", {"Apple"}, "Apple", false), Selection{});
        EXPECT_EQ(AskInputFile("Open", ""), "");
        EXPECT_TRUE(AskInputFiles("Open", "").empty());
        EXPECT_EQ(AskOutputFile("Save", ""), "");
        EXPECT_EQ(AskDir("Folder", ""), "");
    }).join();
    // Not even the question's sound is played when there is no window to show it.
    EXPECT_TRUE(Recorded().empty());
}

}  // namespace
}  // namespace kestrel
