#include "kestrel/app/ProgramServices.h"

#include <functional>
#include <string>
#include <utility>

#include "kestrel/common/DialogKit.h"
#include "kestrel/common/DialogWindows.h"
#include "kestrel/common/HelpDialog.h"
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

}  // namespace kestrel
