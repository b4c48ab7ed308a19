/*
 * Runs the reader's loop against a scripted clipboard, mostly on the test thread, with a clock
 * that moves itself so that no real second passes. Each read takes the next content, and a hook on
 * the clock's sleep switches reading off when the script is used up, which ends the loop. The
 * tests then compare what the voice was given with what Speech kept as recent.
 */
#include "kestrel/speech/core/ClipboardReader.h"

#include <gtest/gtest.h>

#include <deque>

#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/speech/core/FakeSpeechEnv.h"

namespace kestrel {
namespace {

using Texts = std::vector<std::string>;

// A clipboard that shows one scripted content per read and keeps the last; none means the read
// failed.
class ScriptedClipboard : public ClipboardSource {
  public:
    explicit ScriptedClipboard(std::deque<std::optional<std::string>> contents)
        : contents_(std::move(contents)) {}
    std::optional<std::string> Text() override {
        // The script must hold at least one content, since front() of an empty deque is undefined.
        std::optional<std::string> text = contents_.front();
        if (contents_.size() > 1) contents_.pop_front();
        return text;
    }

  private:
    std::deque<std::optional<std::string>> contents_;
};

class ClipboardReaderTest : public ::testing::Test {
  protected:
    // Reads the contents, one a poll, and switches clipboard reading off after the last.
    Texts Read(std::deque<std::optional<std::string>> contents) {
        ScriptedClipboard clipboard(contents);
        // The first content goes to the read before the loop, so n contents make n - 1 polls.
        const int polls = static_cast<int>(contents.size()) - 1;
        clock.OnSleep([&](SpeechClock::Duration) {
            // The clock calls the hook before it records the sleep, so + 1 counts the present one.
            // With three contents and no sleeps but the reader's, polls is 2: the first sleep
            // gives 1 and reading goes on, the second gives 2 and switches it off.
            if (clock.SleepsBegun() + 1 >= polls) {
                SpeechSettings settings = host.Settings();
                settings.ClipBoard = false;
                host.SetSettings(settings);
            }
        });
        ClipboardReader reader(speech, host, clock, clipboard);
        reader.SpeakClipBoard();
        return voice.Spoken();
    }

    RecordingVoice voice;
    RecordingSoundPlayer player;
    // Auto-advance is needed because the loop runs on the test thread, where nobody else could
    // move the time.
    ManualSpeechClock clock{true};
    FakeSpeechHost host;
    ScriptedAsker asker;
    Speech speech{voice, player, clock, host, asker};
};

TEST_F(ClipboardReaderTest, TheTextThereAtStartIsNotRead) {
    EXPECT_EQ(Read({"old text", "old text", "new text"}), (Texts{"new text"}));
    EXPECT_EQ(speech.RecentSpokenText(), (Texts{"old text", "new text"}));
}

TEST_F(ClipboardReaderTest, ATextCopiedTwiceIsReadOnce) {
    // The failed read between the two copies does not make the text new again.
    EXPECT_EQ(Read({std::nullopt, "Hello", std::nullopt, "Hello", "Hello"}), (Texts{"Hello"}));
}

TEST_F(ClipboardReaderTest, TheTenNewestTextsAreKept) {
    std::deque<std::optional<std::string>> contents{std::nullopt};
    for (int i = 1; i <= 11; ++i)
        contents.push_back("text " + std::to_string(i));
    EXPECT_EQ(Read(contents).size(), 11u);
    Texts recent = speech.RecentSpokenText();
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "text 2");
}

TEST_F(ClipboardReaderTest, ALongTextThatIsNotEnglishIsKeptButNotRead) {
    std::string dutch;
    while (dutch.size() < 200)
        dutch += "de kat zit op de mat naast het vuur ";
    // Both texts are over kShortText, so the score decides. Seven of the ten words in the English
    // line are in the word list, which gives 4 * 0.7, capped to 1; no word of the Dutch line is.
    std::string english;
    while (english.size() < 200)
        english += "the cat is on the mat next to the fire ";
    Texts read = Read({std::nullopt, dutch, english});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], english);
    EXPECT_TRUE(speech.RecentlySpoken(dutch));
}

TEST_F(ClipboardReaderTest, WithReadingOffOnlyTheCurrentTextIsRecorded) {
    host.SetSettings({.ClipBoard = false});
    ScriptedClipboard clipboard({"there"});
    ClipboardReader reader(speech, host, clock, clipboard);
    reader.Start();
    // The reader runs on its own task here, so the checks must wait for it to end.
    reader.Wait();
    EXPECT_EQ(speech.RecentSpokenText(), (Texts{"there"}));
    EXPECT_TRUE(voice.Spoken().empty());
}

}  // namespace
}  // namespace kestrel
