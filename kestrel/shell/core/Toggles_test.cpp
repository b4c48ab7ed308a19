#include "kestrel/shell/core/Toggles.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(Toggles, HowTheFileIsShownActsAsARadioGroup) {
    SettingsFields settings;
    settings.ViewFileInExplorer = true;
    for (int twice = 0; twice < 2; ++twice) {
        ApplyViewToggle(settings, ViewToggle::Editor);
        EXPECT_TRUE(settings.ViewFileInEditor);
        EXPECT_FALSE(settings.ViewFileInExplorer);
        EXPECT_FALSE(settings.ViewSelectedFiles);
    }
    ApplyViewToggle(settings, ViewToggle::Selected);
    EXPECT_TRUE(settings.ViewSelectedFiles);
    EXPECT_FALSE(settings.ViewFileInEditor);
    EXPECT_EQ(ViewTabAfter(ViewToggle::Editor), 1);
    EXPECT_EQ(ViewTabAfter(ViewToggle::Explorer), 0);
    EXPECT_EQ(ViewTabAfter(ViewToggle::ShowNav), std::nullopt);
}

TEST(Toggles, SwitchesFlip) {
    SettingsFields settings;
    ApplyViewToggle(settings, ViewToggle::ShowNav);
    ApplyViewToggle(settings, ViewToggle::Settings);
    ApplyViewToggle(settings, ViewToggle::ShowDeleted);
    EXPECT_TRUE(settings.ViewNav && settings.ViewSettings && settings.ViewDeleted);
    ApplyViewToggle(settings, ViewToggle::Settings);
    EXPECT_FALSE(settings.ViewSettings);
}

TEST(Toggles, PausedAndStoppedExcludeEachOther) {
    struct Case {
        SpeechToggle toggle;
        bool paused, stopped;  // before
        bool pausedAfter, stoppedAfter;
    };
    const Case cases[] = {
        {SpeechToggle::Paused, false, true, true, false},
        {SpeechToggle::Paused, true, false, false, false},
        {SpeechToggle::Stopped, true, false, false, true},
        {SpeechToggle::Stopped, false, true, false, false},
        {SpeechToggle::Assist, true, false, true, false},
    };
    for (const auto& c : cases) {
        SpeechSettings speech;
        speech.Paused = c.paused;
        speech.Stopped = c.stopped;
        ApplySpeechToggle(speech, c.toggle);
        EXPECT_EQ(speech.Paused, c.pausedAfter) << static_cast<int>(c.toggle);
        EXPECT_EQ(speech.Stopped, c.stoppedAfter) << static_cast<int>(c.toggle);
    }
    SpeechSettings speech;
    for (auto toggle : {SpeechToggle::Assist, SpeechToggle::ClipBoard,
                        SpeechToggle::PauseBetweenSentences, SpeechToggle::Punctuation}) {
        ApplySpeechToggle(speech, toggle);
    }
    EXPECT_TRUE(speech.Assist && speech.ClipBoard && speech.PauseBetweenSentences &&
                speech.Punctuation);
}

}  // namespace
}  // namespace kestrel
