/*
 * Pins down what the user sees and can switch in the speech controls: the menu table in its order,
 * the effect of toggling a setting, and the faces of the pause and stop buttons. Menu entries and
 * the toggle function both name a SpeechSettings flag by pointer to member, which ties a check
 * mark to the switch it shows. Each test works on local settings, so the tests need no order among
 * themselves.
 */
#include "kestrel/speech/core/SpeakMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

TEST(SpeakMenu, ElevenEntriesWithTheirTextsIconsAndCheckMarks) {
    const auto& entries = SpeakMenuEntries();
    ASSERT_EQ(entries.size(), 11u);
    std::vector<std::string> lines;
    // With every switch on, an entry reads as checkable exactly when it has a member pointer; a
    // null one is skipped before it is dereferenced.
    SpeechSettings all{true, true, true, true, true, true};
    for (const auto& entry : entries) {
        std::string line(entry.text);
        if (!entry.icon.empty()) line += " [" + std::string(entry.icon) + "]";
        if (entry.checked && all.*entry.checked) line += " checkable";
        lines.push_back(entry.command == SpeakCommand::Separator ? "-" : line);
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "&Assist [about] checkable", "From &Clipboard [clipboard] checkable",
                  "Paus&e between sentences checkable", "P&unctuation checkable", "-",
                  "&Again [refresh]", "&Paused [pause] checkable", "&Stopped [abort] checkable",
                  "&Break [exit]", "-", "&Monitor [display]"}));
    // The all-on record cannot tell which flag an entry points to, so one flag alone is set here.
    // Indexes count the separators: 6 is Paused, 7 is Stopped.
    SpeechSettings paused;
    paused.Paused = true;
    EXPECT_TRUE(paused.*entries[6].checked);
    EXPECT_FALSE(paused.*entries[7].checked);
}

TEST(SpeakMenu, TogglesFlipTheirSwitchAndPausedAndStoppedExcludeEachOther) {
    SpeechSettings settings;
    settings.Stopped = true;
    ToggleSpeechSetting(settings, &SpeechSettings::Paused);
    EXPECT_TRUE(settings.Paused);
    EXPECT_FALSE(settings.Stopped);
    // Switching Paused off does not bring back the Stopped it had cleared.
    ToggleSpeechSetting(settings, &SpeechSettings::Paused);
    EXPECT_FALSE(settings.Paused);
    EXPECT_FALSE(settings.Stopped);
    ToggleSpeechSetting(settings, &SpeechSettings::Paused);
    ToggleSpeechSetting(settings, &SpeechSettings::Stopped);
    EXPECT_FALSE(settings.Paused);
    EXPECT_TRUE(settings.Stopped);
    ToggleSpeechSetting(settings, &SpeechSettings::Punctuation);
    ToggleSpeechSetting(settings, &SpeechSettings::Assist);
    EXPECT_TRUE(settings.Punctuation);
    EXPECT_TRUE(settings.Assist);
    EXPECT_TRUE(settings.Stopped);
    ToggleSpeechSetting(settings, &SpeechSettings::Assist);
    EXPECT_FALSE(settings.Assist);
}

TEST(SpeakMenu, PausedAndStoppedExcludeEachOtherWhateverTheyWereBefore) {
    struct Case {
        bool SpeechSettings::*toggle;
        bool paused, stopped;  // before
        bool pausedAfter, stoppedAfter;
    };
    // The first row reads: Stopped on, toggle Paused, then Paused on and Stopped off. The last row
    // shows that another switch leaves the pair alone.
    const Case cases[] = {
        {&SpeechSettings::Paused, false, true, true, false},
        {&SpeechSettings::Paused, true, false, false, false},
        {&SpeechSettings::Stopped, true, false, false, true},
        {&SpeechSettings::Stopped, false, true, false, false},
        {&SpeechSettings::Assist, true, false, true, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SpeechSettings settings;
        settings.Paused = c.paused;
        settings.Stopped = c.stopped;
        ToggleSpeechSetting(settings, c.toggle);
        EXPECT_EQ(settings.Paused, c.pausedAfter) << "case " << i;
        EXPECT_EQ(settings.Stopped, c.stoppedAfter) << "case " << i;
    }
    // One flip must leave each switch on, which holds only while a default record starts with all
    // four off.
    SpeechSettings settings;
    for (auto toggle : {&SpeechSettings::Assist, &SpeechSettings::ClipBoard,
                        &SpeechSettings::PauseBetweenSentences, &SpeechSettings::Punctuation}) {
        ToggleSpeechSetting(settings, toggle);
    }
    EXPECT_TRUE(settings.Assist && settings.ClipBoard && settings.PauseBetweenSentences &&
                settings.Punctuation);
}

TEST(SpeakMenu, ThePauseAndStopButtonsShowTheState) {
    SpeechSettings settings;
    EXPECT_EQ(PauseButtonFace(settings), (ButtonFace{" Pause", "pause"}));
    EXPECT_EQ(StopButtonFace(settings), (ButtonFace{" Stop", "abort"}));
    settings.Paused = true;
    EXPECT_EQ(PauseButtonFace(settings), (ButtonFace{" Paused", "play"}));
    settings.Paused = false;
    settings.Stopped = true;
    EXPECT_EQ(StopButtonFace(settings), (ButtonFace{" Stopped", "play"}));
}

}  // namespace
}  // namespace kestrel
