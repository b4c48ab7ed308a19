/*
 * Drives Speech through its public calls against a recording voice and player, a scripted asker, a
 * fake host and a fake clock, then compares what was spoken, played, logged and slept. Work on
 * tasks has to reach a known point first: a test waits until the announcer sleeps, moves the clock
 * and calls WaitForTasks before it reads the results. SpeechTest moves time by hand, while
 * SpeechTextTest lets sleeps return at once, since SpeakText blocks its caller. Hooks on the voice
 * and the clock let a test act in the middle of a sentence or a pause.
 */
#include "kestrel/speech/core/Speech.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "data/Log.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/speech/core/FakeSpeechEnv.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

class SpeechTest : public ::testing::Test {
  protected:
    explicit SpeechTest(bool autoAdvance = false) : clock(autoAdvance) {
        speech.SetSoundFiles({{"boip", "/sounds/boip.wav"}, {"blank", " "}, {"", ""}});
    }

    void SetSettings(auto change) {
        SpeechSettings settings = host.Settings();
        change(settings);
        host.SetSettings(settings);
    }

    RecordingVoice voice;
    RecordingSoundPlayer player;
    ManualSpeechClock clock;
    FakeSpeechHost host;
    ScriptedAsker asker;
    // Declared last and so destroyed first: its destructor waits for tasks that still use the
    // fakes above.
    Speech speech{voice, player, clock, host, asker};
};

// Sentences read one after the other: the pauses between them return at once.
class SpeechTextTest : public SpeechTest {
  protected:
    SpeechTextTest() : SpeechTest(true) {}
};

TEST_F(SpeechTest, SpeakAssistPicksItsFormByTheFirstBytes) {
    // The columns are the text, the assist switch, what is spoken and what the asker is given. A
    // lone "_" is an ordinary text, so without assist it is dropped rather than noted.
    struct Case {
        std::string text;
        bool assist;
        Texts spoken;
        Texts noted;
    } cases[] = {
        {"_", true, {"_"}, {}},
        {"_", false, {}, {}},
        {"_Pending version update", true, {"Pending version update"}, {}},
        {"_Pending version update", false, {}, {"Note: Pending version update"}},
        {"...", true, {"..."}, {}},
        {"...Stopped", true, {"Stopped"}, {}},
        {"...Stopped", false, {}, {}},
        {"!Disk full", true, {"!Disk full"}, {}},
        {"Done", false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + (c.assist ? " with assist" : " without assist"));
        // Fresh objects for each row keep one row's output and repeat count out of the next.
        RecordingVoice caseVoice;
        ScriptedAsker caseAsker;  // given, not installed: the note reaches it alone
        SetSettings([&](SpeechSettings& s) { s.Assist = c.assist; });
        {
            Speech caseSpeech(caseVoice, player, clock, host, caseAsker);
            caseSpeech.SpeakAssist(c.text);
        }  // its tasks end with it
        EXPECT_EQ(caseVoice.Spoken(), c.spoken);
        EXPECT_EQ(caseAsker.Asked(), c.noted);
    }
}

TEST_F(SpeechTest, UnderscoreAndDotFormsAreSpokenBeforeTheCallReturns) {
    // No wait for tasks here: both forms have to be spoken on the calling thread.
    speech.SpeakAssist("_Pending version update");
    EXPECT_EQ(voice.Spoken(), (Texts{"Pending version update"}));
    speech.SpeakAssist("...Stopped");
    EXPECT_EQ(voice.Spoken(), (Texts{"Pending version update", "Stopped"}));
}

TEST_F(SpeechTest, TheLibraryIsInitialisedOnceAtTheFirstText) {
    EXPECT_EQ(voice.Inits(), 0);
    speech.Speak("one");
    speech.Speak("two");
    EXPECT_EQ(voice.Inits(), 1);
}

TEST_F(SpeechTest, ATextIsSpokenAndShownUpToItsFirstNul) {
    // The explicit length keeps the part after the NUL; without it the string would end at "ab"
    // and test nothing.
    speech.Speak(std::string("ab\0cd", 5));
    EXPECT_EQ(voice.Spoken(), (Texts{"ab"}));
    EXPECT_EQ(host.Shown(), (Texts{"ab"}));
}

TEST_F(SpeechTest, ARepeatedTextIsSpokenOnceAndItsCountAnnouncedOnce) {
    // Repeats at 1 s and 2 s leave a count of 2. The announcer began its sleep at 1 s with a count
    // of 1, so at 5 s it finds a change, says "3 times" and sleeps on until 9 s.
    speech.Speak("Done");
    clock.Advance(1s);
    speech.Speak("Done");
    clock.WaitForSleeps(1);  // the announcer waits
    clock.Advance(1s);
    speech.Speak("Done");
    EXPECT_EQ(voice.Spoken(), (Texts{"Done"}));

    clock.Advance(3s);  // 4 s after the first repeat: the count changed meanwhile
    clock.WaitForSleeps(2);
    EXPECT_EQ(voice.Spoken(), (Texts{"Done", "3 times Done."}));
    clock.Advance(4s);  // no more repeats: the final count was said already
    speech.WaitForTasks();
    EXPECT_EQ(voice.Spoken(), (Texts{"Done", "3 times Done."}));

    // The clock stands at 9 s, 7 s after the last repeat. The count was reset when the announcer
    // ended, so this is repeat one again.
    speech.Speak("Done");  // within 10 s of the last repeat: counted afresh
    clock.WaitForSleeps(3);
    clock.Advance(4s);
    speech.WaitForTasks();
    EXPECT_EQ(voice.Spoken(), (Texts{"Done", "3 times Done.", "2 times Done."}));
}

TEST_F(SpeechTest, TheCountIsSaidOnceTheRepeatsStop) {
    speech.Speak("Done");
    speech.Speak("Done");
    // The clock may move only once the announcer sleeps; otherwise its 4 s would start from the
    // later time and not run out.
    clock.WaitForSleeps(1);
    clock.Advance(4s);
    speech.WaitForTasks();
    EXPECT_EQ(voice.Spoken(), (Texts{"Done", "2 times Done."}));
}

TEST_F(SpeechTest, AtShutdownTheAnnouncerSaysTheCountAndEnds) {
    speech.Speak("Done");
    speech.Speak("Done");
    clock.WaitForSleeps(1);
    speech.Speak("Done");  // the count changed, but the program is stopping
    host.SetStopping(true);
    clock.Advance(4s);
    speech.WaitForTasks();
    EXPECT_EQ(voice.Spoken(), (Texts{"Done", "3 times Done."}));
    // Without the stop, the change from 1 to 2 would mean a second sleep; stopping goes straight
    // to the final count.
    EXPECT_EQ(clock.SleepsBegun(), 1);
}

TEST_F(SpeechTest, ALongRepeatedTextIsAnnouncedByItsCountAlone) {
    // Six words, one more than the limit for repeating the text in the announcement.
    const std::string text = "one two three four five six";
    speech.Speak(text);
    speech.Speak(text);
    clock.WaitForSleeps(1);
    clock.Advance(4s);
    speech.WaitForTasks();
    EXPECT_EQ(voice.Spoken(), (Texts{text, "2 times."}));
}

TEST_F(SpeechTest, APendingCountIsSaidBeforeTheNextText) {
    speech.Speak("Done");
    speech.Speak("Done");
    clock.WaitForSleeps(1);
    // Saying the old count also resets it to 0. The sleeping announcer had seen 1, so it takes 0
    // for a change, has nothing to say and needs a second sleep to find the count steady.
    speech.Speak("Next");
    EXPECT_EQ(voice.Spoken(), (Texts{"Done", "2 times Done.", "Next"}));
    clock.Advance(4s);
    clock.WaitForSleeps(2);
    clock.Advance(4s);
    speech.WaitForTasks();  // the announcer ends without speaking again
    EXPECT_EQ(voice.Spoken().size(), 3u);
}

TEST_F(SpeechTest, TheSameTextAfterTenSecondsIsSpokenAgain) {
    speech.Speak("Done");
    // Exactly 10 s is already outside the window, as the comparison is strict. No sleep begun
    // means that no announcer was started.
    clock.Advance(10s);
    speech.Speak("Done");
    EXPECT_EQ(voice.Spoken(), (Texts{"Done", "Done"}));
    EXPECT_EQ(clock.SleepsBegun(), 0);
}

TEST_F(SpeechTest, StoppedSpeechSaysNothingAndClearsAPendingBreak) {
    // Asked from inside the voice, while the gate is held, the break is kept pending. The stop
    // drops "second" and clears the break; otherwise "third" would be lost.
    voice.OnSpeak([&](const std::string&) { speech.SpeakBreak(); });
    speech.Speak("first");  // a break asked while it is spoken
    voice.OnSpeak({});
    SetSettings([](SpeechSettings& s) { s.Stopped = true; });
    speech.Speak("second");
    SetSettings([](SpeechSettings& s) { s.Stopped = false; });
    speech.Speak("third");
    EXPECT_EQ(voice.Spoken(), (Texts{"first", "third"}));
}

TEST_F(SpeechTest, BreakWhileNothingIsSpokenDoesNothing) {
    speech.SpeakBreak();
    speech.Speak("hello");
    EXPECT_EQ(voice.Spoken(), (Texts{"hello"}));
}

TEST_F(SpeechTextTest, BreakDuringTheFirstSentenceDropsTheRest) {
    // The sentence under way is finished; the flag is found before the second one.
    voice.OnSpeak([&](const std::string&) { speech.SpeakBreak(); });
    speech.SpeakText("One is here. Two is here. Three is here.");
    EXPECT_EQ(voice.Spoken(), (Texts{"One is here."}));
    voice.OnSpeak({});
    speech.Speak("later");  // the break was used up
    EXPECT_EQ(voice.Spoken().size(), 2u);
}

TEST_F(SpeechTextTest, SentencesArePausedBetweenButNotAfterTheLast) {
    speech.SpeakText("One is here. Two is here. Three is here.");
    EXPECT_EQ(voice.Spoken(), (Texts{"One is here.", "Two is here.", "Three is here."}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<SpeechClock::Duration>{1s, 1s}));
}

TEST_F(SpeechTextTest, WithoutThePauseSentencesFollowAtOnce) {
    SetSettings([](SpeechSettings& s) { s.PauseBetweenSentences = false; });
    speech.SpeakText("One is here.\n\nx = 1;");
    EXPECT_EQ(voice.Spoken(), (Texts{"One is here.", "x = 1;"}));
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(SpeechTextTest, PausedReadingWaitsUntilPausedGoesOff) {
    SetSettings([](SpeechSettings& s) { s.Paused = true; });
    // The hook runs before its own sleep is counted, so the third sleep is the one that finds 2
    // begun and switches Paused off.
    clock.OnSleep([&](SpeechClock::Duration) {
        if (clock.SleepsBegun() == 2) SetSettings([](SpeechSettings& s) { s.Paused = false; });
    });
    speech.SpeakText("Hello there.");
    EXPECT_EQ(clock.Sleeps(), (std::vector<SpeechClock::Duration>{500ms, 500ms, 500ms}));
    EXPECT_EQ(voice.Spoken(), (Texts{"Hello there."}));
}

TEST_F(SpeechTextTest, PausedReadingEndsWhenStopped) {
    SetSettings([](SpeechSettings& s) { s.Paused = true; });
    clock.OnSleep([&](SpeechClock::Duration) {
        // Both switches change in one write, as Paused and Stopped may not be on together. The
        // reading leaves its poll because Paused is off, then returns because Stopped is on.
        SetSettings([](SpeechSettings& s) {
            s.Paused = false;
            s.Stopped = true;
        });
    });
    speech.SpeakText("Hello there.");
    EXPECT_TRUE(voice.Spoken().empty());
}

// A paused reading used to wait for Paused to go off even while the program ended, so its task
// held up the shutdown for good.
TEST_F(SpeechTextTest, ReadingEndsWhenTheProgramStops) {
    SetSettings([](SpeechSettings& s) { s.Paused = true; });
    clock.OnSleep([&](SpeechClock::Duration) {
        if (clock.SleepsBegun() == 2) host.SetStopping(true);
    });
    speech.SpeakText("Hello there. Not read.");
    EXPECT_TRUE(voice.Spoken().empty());
    EXPECT_EQ(clock.Sleeps(), (std::vector<SpeechClock::Duration>{500ms, 500ms, 500ms}));

    host.SetStopping(false);
    SetSettings([](SpeechSettings& s) { s.Paused = false; });
    // Paused is off now, so the only sleep is the pause between the two sentences, and the stop
    // arrives there.
    clock.OnSleep([&](SpeechClock::Duration) { host.SetStopping(true); });
    speech.SpeakText("First is read. Second is not.");
    EXPECT_EQ(voice.Spoken(), (Texts{"First is read."}));
}

TEST_F(SpeechTextTest, PunctuationIsSpokenWhenSwitchedOn) {
    SetSettings([](SpeechSettings& s) {
        s.Punctuation = true;
        s.PauseBetweenSentences = false;
    });
    speech.SpeakText("Is x == yes? Sure.");
    // The words for the symbols bring their own spaces, so double and trailing spaces belong to
    // the expected texts.
    EXPECT_EQ(voice.Spoken(), (Texts{"Is x  is equal  yes question ", "Sure period "}));
}

// Clipboard texts may hold anything the user copied; the debug log gets their length only.
TEST_F(SpeechTextTest, ReadTextsAreLoggedByLengthOnly) {
    host.SetDebugMode(true);
    data::LogCapture log;
    speech.SpeakText("secret words here");
    speech.Speak("Done");
    EXPECT_EQ(log.Messages(), (Texts{"Speak: 17 bytes", "Speak: Done"}));
    log.Clear();
    speech.SpeakText("Secret word. Secret word.");  // the count's announcement names it
    speech.WaitForTasks();
    // The second sentence is counted, not spoken: 12 bytes for the first, then 21 for "2 times "
    // (8), the sentence (12) and a full stop (1).
    EXPECT_EQ(log.Messages(), (Texts{"Speak: 12 bytes", "Speak: 21 bytes"}));
}

TEST_F(SpeechTextTest, AgainReadsTheLastClipboardTextAfterResuming) {
    speech.SpeakAgain();  // nothing recent
    speech.WaitForTasks();
    EXPECT_EQ(host.Resumed(), 0);

    speech.Speak("Last text.");
    speech.AddRecentSpokenText("First text.", 10);
    speech.AddRecentSpokenText("Last text.", 10);
    // Paused is on so that the reading depends on Resume; left on, it would hold the task in its
    // poll.
    SetSettings([](SpeechSettings& s) { s.Paused = true; });
    speech.SpeakAgain();
    speech.WaitForTasks();
    EXPECT_EQ(host.Resumed(), 1);
    EXPECT_EQ(speech.RecentSpokenText(), (Texts{"Last text."}));
    // Not taken for a repeat of the same text spoken just before.
    EXPECT_EQ(voice.Spoken(), (Texts{"Last text.", "Last text."}));
}

TEST_F(SpeechTest, AgainDoesNothingWhileSpeechIsBusy) {
    speech.AddRecentSpokenText("Text.", 10);
    // Called while the gate is held, SpeakAgain returns before it reaches Resume.
    voice.OnSpeak([&](const std::string&) { speech.SpeakAgain(); });
    speech.Speak("busy");
    speech.WaitForTasks();
    EXPECT_EQ(host.Resumed(), 0);
}

TEST_F(SpeechTest, RecentTextsKeepTheNewest) {
    for (int i = 1; i <= 11; ++i)
        speech.AddRecentSpokenText("text " + std::to_string(i), 10);
    auto recent = speech.RecentSpokenText();
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "text 2");
    EXPECT_TRUE(speech.RecentlySpoken("text 11"));
    EXPECT_FALSE(speech.RecentlySpoken("text 1"));
}

TEST_F(SpeechTest, SoundsPlayOnATaskFromTheGuiThreadAndInPlaceElsewhere) {
    // The fake host takes the test's own thread for the GUI thread, so this call is queued; the
    // wait fixes the order of the two plays.
    speech.SoundAssist("boip");
    speech.WaitForTasks();
    std::thread::id worker;
    std::thread([&] {
        worker = std::this_thread::get_id();
        speech.SoundAssist("boip");
    }).join();
    auto played = player.PlayedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].path, "/sounds/boip.wav");
    EXPECT_EQ(played[0].flags, 0x20000u);
    EXPECT_NE(played[0].thread, std::this_thread::get_id());
    EXPECT_EQ(played[1].thread, worker);
}

// Cues given while an earlier one waits for its turn sound after it, in the order given: one
// task speaks them in turn, where a task each raced for the gate and "Stopping" could be heard
// before a "Started" whose task had not yet run.
TEST_F(SpeechTest, CuesGivenWhileOneIsSpokenFollowItInTurnOnOneTask) {
    std::promise<void> othersGiven;
    std::shared_future<void> given = othersGiven.get_future().share();
    std::mutex lock;
    std::vector<std::thread::id> speakers;
    voice.OnSpeak([&](const std::string& text) {
        {
            std::lock_guard hold(lock);
            speakers.push_back(std::this_thread::get_id());
        }
        // "Started" holds the voice until the other cues are queued. The promise is fulfilled only
        // after those calls, so a call that waited for its cue would hang the test.
        if (text == "Started") given.wait();
    });
    speech.SpeakAssist("Started");
    speech.SoundAssist("boip");
    speech.SpeakAssist("Stopping");
    speech.SpeakAssist("Saved");
    othersGiven.set_value();
    speech.WaitForTasks();
    EXPECT_EQ(voice.Spoken(), (Texts{"Started", "Stopping", "Saved"}));
    ASSERT_EQ(speakers.size(), 3u);
    EXPECT_EQ(speakers[1], speakers[0]);
    EXPECT_EQ(speakers[2], speakers[0]);
    const auto played = player.PlayedSounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].thread, speakers[0]);
}

TEST_F(SpeechTest, UnknownEmptyOrBlankSoundsPlayNothing) {
    // The three ids have no entry, an empty path and a blank path, in that order.
    for (const char* id : {"zap1", "", "blank"})
        speech.SoundAssist(id);
    speech.WaitForTasks();
    EXPECT_TRUE(player.PlayedSounds().empty());
}

TEST_F(SpeechTest, TheGateCountsWhileASoundOrTextIsInProgress) {
    EXPECT_FALSE(speech.SpeechBusy());
    bool busy = false;
    // The busy state is observed from inside the voice, since Speak has released the gate by the
    // time it returns.
    voice.OnSpeak([&](const std::string&) { busy = speech.SpeechBusy(); });
    speech.Speak("x");
    EXPECT_TRUE(busy);
    EXPECT_FALSE(speech.SpeechBusy());
}

// Regression: the program's close waited out the clipboard reader's poll of a second. Ended sleeps
// of the system clock return at once: one under way on another task (or begun after the end, as
// the two tasks happen to run) and every later one.
TEST(SystemSpeechClock, EndedSleepsReturnAtOnceTheOneUnderWayAndEveryLaterOne) {
    SystemSpeechClock clock;
    std::future<void> sleeping = std::async(std::launch::async, [&clock] { clock.SleepFor(1h); });
    clock.EndSleeps();
    if (sleeping.wait_for(1min) != std::future_status::ready) {
        // The sleep would hold the test program for an hour.
        ADD_FAILURE() << "a sleep under way did not end";
        // Returning would not help: the destructor of a std::async future waits for its task, so
        // only an abort cuts the hour short.
        std::abort();
    }
    sleeping.get();
    // These begin after the end and must see the flag without a wake-up.
    clock.SleepFor(1h);
    clock.SleepFor(1h);
}

}  // namespace
}  // namespace kestrel
