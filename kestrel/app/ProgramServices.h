#pragma once
// The program's speech and questions as Kestrel.exe installs them at start-up: the speech with
// the shell's GUI hand-over, icons, dialog look and help viewer, and the question windows handed
// to the GUI thread.

#include <memory>

#include "data/Lists.h"

#include "kestrel/speech/StartSpeech.h"

namespace kestrel {

// Starts speech and sound (SpeakAssist, Speak, SoundAssist), installed until the result goes; on
// the thread that becomes the GUI thread.
std::unique_ptr<ProgramSpeechUi> StartProgramSpeech();
// Installs the questions (AskNote, AskConfirm, ...) behind the program's question windows.
void InstallProgramQuestions();

}  // namespace kestrel
