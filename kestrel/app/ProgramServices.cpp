#include "kestrel/app/ProgramServices.h"

#include <optional>
#include <string>

#include "data/SingleThreaded.h"
#include "gui/core/dialog.h"
#include "gui/core/form.h"
#include "gui/core/messagebox.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/DialogAsker.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/speech/ProgramSpeech.h"
#include "kestrel/speech/core/Sound.h"

namespace kestrel {
namespace {

class ProgramSpeechHost : public SpeechHost {
  public:
    SpeechSettings Settings() override {
        return kestrelSettings().Exclusive([] { return kestrelSettings().Speech; });
    }
    void Resume() override {
        kestrelSettings().Exclusive([] {
            kestrelSettings().Speech.Paused = false;
            kestrelSettings().Speech.Stopped = false;
        });
    }
    bool OnGuiThread() override { return data::IsGuiThread(); }
    bool Stopping() override { return ProgramIsEnding(); }
    bool DebugMode() override { return IsDebugMode(); }
    void ShowSpoken(std::string_view) override {}
};

// Message boxes owned by the current window, shown on the GUI thread. The other windows of the
// questions (typed answers, choices, file choosers) come with the program's dialogs; until
// then they answer as cancelled.
class MessageBoxWindows : public QuestionWindows {
  public:
    bool ShowMessage(const Message& message) override {
        unsigned style = message.yesNo ? gui::MsgBoxYesNo | gui::MsgBoxDefButton2 : gui::MsgBoxOK;
        if (message.icon == Icon::Warning) {
            style |= gui::MsgBoxIconWarning;
        } else if (message.icon == Icon::Information) {
            style |= gui::MsgBoxIconInformation;
        }
        std::optional<int> pressed = GUI([message, style] {
            return gui::MsgBox(gui::CurrentForm(), message.title, message.text, style);
        });
        if (!pressed) {
            return false;
        }
        return message.yesNo ? *pressed == gui::DlgCmdYes : true;
    }
    std::optional<std::string> RunQuestion(std::string_view, std::string_view, bool) override {
        return std::nullopt;
    }
    std::optional<Selection> RunSelect(std::string_view, const std::vector<std::string>&,
                                       std::string_view) override {
        return std::nullopt;
    }
    std::string OpenFile(std::string_view, std::string_view) override { return {}; }
    std::vector<std::string> OpenFiles(std::string_view, std::string_view) override { return {}; }
    std::string SaveFile(std::string_view, std::string_view) override { return {}; }
    std::string ChooseFolder(std::string_view, std::string_view) override { return {}; }
};

}  // namespace

std::shared_ptr<Speech> InstallProgramSpeech() {
    static ProgramSpeechHost host;
    std::shared_ptr<Speech> speech = MakeProgramSpeech(host, ResourceFile("voxtalk.dll"));
    std::string userSounds =
        kestrelSettings().Exclusive([] { return kestrelSettings().Sound.Dir; });
    speech->SetSoundFiles(SoundFiles(SoundFile(""), userSounds));
    SetAssist(speech);
    return speech;
}

void InstallProgramQuestions() {
    SetAsker(std::make_shared<DialogAsker>(std::make_shared<MessageBoxWindows>()));
}

}  // namespace kestrel
