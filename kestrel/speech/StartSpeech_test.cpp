#include "kestrel/speech/StartSpeech.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "data/Utf.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

std::string ThisProgram() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return data::Utf8(std::wstring_view(path, length));
}

using StartSpeechTest = gui::testing::GuiTest;

// The program's speech as the shell starts it: installed, with the build's sounds, a menu, and a
// clipboard reader that ends with it.
TEST_F(StartSpeechTest, InstallsTheSpeechKnowsTheSoundsAndEndsItsReader) {
    SetProgramDir(ThisProgram());
    KestrelSettings& settings = kestrelSettings();
    const SpeechSettings savedSpeech = settings.Exclusive([&] { return settings.Speech; });
    const std::string savedDir = settings.Exclusive([&] { return settings.Sound.Dir; });
    settings.Exclusive([&] {
        settings.Speech = {.ClipBoard = true, .Stopped = true};
        settings.Sound.Dir = "";
    });
    {
        // The sound folder's choice below is refused.
        ScriptedAsker refuse(std::vector<ScriptedAsker::Answer>{false});
        auto speech = StartSpeech(kestrelSettings(), refuse,
                                  {.post = [](std::function<void()> action) { action(); }});
        EXPECT_EQ(CurrentAssist().get(), &speech->SpeechEngine());
        EXPECT_EQ(speech->LoadSoundFiles(),
                  (data::Strings{"", "axish", "blib", "boip", "note", "zap1"}));
        auto menu = speech->MakeSpeakMenu();
        ASSERT_TRUE(menu);
        speech->CheckSpeechSettings();  // the reader runs until the speech goes
        EXPECT_TRUE(speech->Ui().Action(SpeakCommand::ToggleStopped)->Checked());
        EXPECT_TRUE(speech->Ui().Action(SpeakCommand::ToggleClipboard)->Checked());
        Speak("Stopped: not spoken");

        // The sound folder's choice asks first; refused, the folder stays.
        settings.Exclusive([&] { settings.Sound.Dir = "C:\\windows\\media"; });
        speech->SelectSoundDirectory();
        EXPECT_EQ(
            refuse.Asked(),
            (std::vector<std::string>{"Confirm: Replace sound directory\r\nC:\\windows\\media"}));
        EXPECT_EQ(settings.Exclusive([&] { return settings.Sound.Dir; }), "C:\\windows\\media");
    }
    EXPECT_EQ(CurrentAssist(), nullptr);
    settings.Exclusive([&] {
        settings.Speech = savedSpeech;
        settings.Sound.Dir = savedDir;
    });
}

}  // namespace
}  // namespace kestrel
