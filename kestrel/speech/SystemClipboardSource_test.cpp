#include "kestrel/speech/SystemClipboardSource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/core/clipboard.h"
#include "gui/core/gui.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/speech/ClipboardMarks_test.h"
#include "kestrel/speech/core/FakeSpeechEnv.h"

namespace kestrel {
namespace {

// Copies a text the way a password manager does: marked as not to be monitored.
void CopyPassword(const std::wstring& text) {
    ASSERT_TRUE(testing::CopyWithMarks(text, true, std::nullopt));
}

// The clipboard reader over the real clipboard, polled step by step: time moves only when the
// test says, so each copy below is seen by exactly one poll.
class ClipboardReading : public ::testing::Test {
  protected:
    void SetUp() override {
        gui::Initialize();
        host.SetSettings({.Assist = true, .ClipBoard = true});
    }
    void TearDown() override {
        host.SetSettings({});
        clock.Advance(std::chrono::seconds(1));
        reader.Wait();
        speech.WaitForTasks();
    }
    // Copies a text (another thread than the reader's) and lets the reader poll once.
    void CopyAndPoll(const std::string& text) {
        ASSERT_TRUE(gui::Clipboard().SetText(text));
        Poll();
    }
    void Poll() {
        clock.Advance(std::chrono::seconds(1));
        clock.WaitForSleeps(++polls);
    }

    FakeSpeechHost host;
    RecordingVoice voice;
    RecordingSoundPlayer player;
    ManualSpeechClock clock;
    ScriptedAsker asker;
    Speech speech{voice, player, clock, host, asker};
    SystemClipboardSource source;
    ClipboardReader reader{speech, host, clock, source};
    int polls = 0;
};

TEST_F(ClipboardReading, ReadsNewTextsOnceKeepsTenAndLeavesMarkedContentAlone) {
    ASSERT_TRUE(gui::Clipboard().SetText("Already there."));
    reader.Start();
    clock.WaitForSleeps(++polls);
    EXPECT_TRUE(voice.Spoken().empty());
    EXPECT_EQ(speech.RecentSpokenText(), (data::Strings{"Already there."}));

    CopyAndPoll("Copied twice.");
    CopyAndPoll("Copied twice.");
    EXPECT_EQ(voice.Spoken(), (std::vector<std::string>{"Copied twice."}));

    // Long and not English: kept, not read.
    std::string dutch;
    while (dutch.size() < 200)
        dutch += "het huis staat aan de gracht en de boot ligt stil ";
    dutch.resize(200);
    CopyAndPoll(dutch);
    EXPECT_EQ(voice.Spoken().size(), 1u);
    EXPECT_TRUE(speech.RecentlySpoken(dutch));

    // A copied password is neither read nor kept.
    CopyPassword(L"hunter2 secret");
    Poll();
    EXPECT_EQ(voice.Spoken().size(), 1u);
    EXPECT_FALSE(speech.RecentlySpoken("hunter2 secret"));

    for (int i = 1; i <= 11; ++i)
        CopyAndPoll("Text number " + std::to_string(i) + ".");
    const data::Strings recent = speech.RecentSpokenText();
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "Text number 2.");
    EXPECT_EQ(recent.back(), "Text number 11.");
    EXPECT_EQ(voice.Spoken().size(), 12u);
    EXPECT_EQ(voice.Spoken().back(), "Text number 11.");
}

TEST_F(ClipboardReading, AnEmptyOrMarkedClipboardGivesNoText) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(source.Text(), std::nullopt);
    CopyPassword(L"hunter2");
    EXPECT_EQ(source.Text(), std::nullopt);
    ASSERT_TRUE(gui::Clipboard().SetText("plain"));
    EXPECT_EQ(source.Text(), "plain");
}

}  // namespace
}  // namespace kestrel
