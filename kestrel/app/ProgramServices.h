#pragma once
// The program's speech and questions as Kestrel.exe installs them at start-up: the speech with
// the shell's GUI hand-over, icons, dialog look and help viewer, and the question windows handed
// to the GUI thread.

#include <memory>

#include "data/Lists.h"

#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/speech/StartSpeech.h"

namespace kestrel {

// Starts speech and sound (SpeakAssist, Speak, SoundAssist), installed until the result goes; on
// the thread that becomes the GUI thread. Its notes and questions go through `asker`, which
// outlives the result.
std::unique_ptr<ProgramSpeechUi> StartProgramSpeech(Asker& asker);
// Installs the questions (AskNote, AskConfirm, ...) behind the program's question windows.
void InstallProgramQuestions();

// The program's services as the areas take them: the process's settings record, books and
// mirror of the folders, the installed asker and speech, the GUI hand-over, the main window's
// status bar, the program's clock and the task starter given. Made on the GUI thread; it
// outlives what is made with its context.
class ProgramAreaServices {
  public:
    ProgramAreaServices(TaskStarter tasks, mail::MailModel* mail);
    ProgramAreaServices(const ProgramAreaServices&) = delete;
    ProgramAreaServices& operator=(const ProgramAreaServices&) = delete;

    AreaContext& Context() { return context_; }

  private:
    InstalledAsker asker_;
    InstalledAssist speech_;
    GuiHandOver gui_;
    AreaContext context_;
};

}  // namespace kestrel
