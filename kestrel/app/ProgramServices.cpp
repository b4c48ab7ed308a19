#include "kestrel/app/ProgramServices.h"

#include <optional>
#include <string>

#include "data/Log.h"
#include "gui/core/dialog.h"
#include "gui/core/form.h"
#include "gui/core/messagebox.h"
#include "kestrel/app/AreaHooks.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/ServiceWindowParts.h"
#include "kestrel/common/ShortcutTable.h"
#include "kestrel/common/core/DialogAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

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

std::unique_ptr<ProgramSpeechUi> StartProgramSpeech() {
    return StartSpeech({
        .post = [](std::function<void()> action) { GUA(std::move(action)); },
        .icon = ResourceIcon,
        .dressDialog = DressWindow,
        .showHelp = ShowHelp,
    });
}

void InstallProgramQuestions() {
    SetAsker(std::make_shared<DialogAsker>(std::make_shared<MessageBoxWindows>()));
}

void SetAreaHooks(ProgramSpeechUi& speech) {
    AreaHooks& hooks = Hooks();
    hooks.SpeakMenu = [&speech]() -> gui::MenuPtr {
        auto menu = speech.MakeSpeakMenu();
        if (!menu) {
            data::Log("SpeakMenu", "ERROR", menu.error().Text());
            return nullptr;
        }
        return std::move(*menu);
    };
    hooks.CheckSpeechSettings = [&speech] { speech.CheckSpeechSettings(); };
    hooks.ProgramMenuItems = [](gui::Menu& menu) {
        KestrelSettings& settings = kestrelSettings();
        const std::vector<Program> programs =
            settings.Exclusive([&settings] { return settings.Programs.Items(); });
        for (const gui::ActionPtr& entry : ProgramMenuItems(programs)) {
            if (auto added = menu.Actions()->Add(entry); !added) {
                data::Log("ProgramMenuItems", "ERROR", added.error().Text());
            }
        }
    };
}

void ClearAreaHooks() {
    AreaHooks& hooks = Hooks();
    hooks.SpeakMenu = nullptr;
    hooks.CheckSpeechSettings = nullptr;
    hooks.ProgramMenuItems = nullptr;
}

}  // namespace kestrel
