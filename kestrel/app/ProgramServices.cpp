#include "kestrel/app/ProgramServices.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "kestrel/app/AreaHooks.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/DialogWindows.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/ShortcutTable.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

std::unique_ptr<ProgramSpeechUi> StartProgramSpeech() {
    return StartSpeech({
        .post = [](std::function<void()> action) { GUA(std::move(action)); },
        .icon = ResourceIcon,
        .dressDialog = DressWindow,
        .showHelp = ShowHelp,
    });
}

void InstallProgramQuestions() {
    (void)InstallDialogAsker(
        [](std::function<void()> question) { return GUI(std::move(question)); },
        [](std::string name, std::function<void()> step) { GUAS(name, std::move(step)); });
}

void SetAreaHooks(ProgramSpeechUi& speech) {
    SetFilePaneHooks();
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
    ClearFilePaneHooks();
}

}  // namespace kestrel
