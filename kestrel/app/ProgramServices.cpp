/*
 * Ties the process-wide settings, books, folder tree and file types to the speech, the question
 * windows and the context the areas work with. Speech and questions are given callbacks that pass
 * work on to the GUI thread, so their callers need not run there.
 */
#include "kestrel/app/ProgramServices.h"

#include <functional>
#include <string>
#include <utility>

#include "data/Time.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/DialogWindows.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/StatusBar.h"

namespace kestrel {

std::unique_ptr<ProgramSpeechUi> StartProgramSpeech(Asker& asker) {
    return StartSpeech(
        kestrelSettings(), asker,
        {
            .post = [](std::function<void()> action) { GUA(std::move(action)); },
            .icon = ResourceIcon,
            .dressDialog = [](gui::FormBase& dialog) { DressWindow(dialog, kestrelSettings()); },
            .showHelp =
                [&asker](const data::Strings& topics) {
                    // Runs long after StartProgramSpeech has returned, through the captured
                    // reference, so the asker must still exist whenever help is opened.
                    ShowHelp({kestrelSettings(), asker}, topics);
                },
        });
}

void InstallProgramQuestions() {
    // The speech starts after the questions: they speak through the speech installed then.
    (void)InstallDialogAsker(
        [](std::function<void()> question) { return GUI(std::move(question)); },
        [](std::string name, std::function<void()> step) { GUAS(name, std::move(step)); },
        {.settings = kestrelSettings(),
         .speech = std::make_shared<InstalledAssist>(),
         .types = FileTypes()});
}

// The context is declared last in the class, so the asker, speech and hand-over it is filled from
// are already built. The mail model may be null: RunKestrel passes null and sets it through
// Context() once the mail engine exists.
ProgramAreaServices::ProgramAreaServices(TaskStarter tasks, mail::MailModel* mail)
    : context_{.settings = kestrelSettings(),
               .asker = asker_,
               .speech = speech_,
               .gui = gui_,
               .status = ProgramStatusBar(),
               .clock = [] { return data::Now(); },
               .tasks = std::move(tasks),
               .files = FileTree(),
               .types = FileTypes(),
               .books = &AccountRegistry(),
               .mail = mail} {}

}  // namespace kestrel
