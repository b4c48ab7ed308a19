#pragma once
// The program's speech and questions as Kestrel.exe installs them at start-up: the speech library
// and sound player over the settings record, and the questions as message boxes owned by the
// current window.

#include <memory>

namespace kestrel {

class Speech;

// Installs speech and sound (SpeakAssist, Speak, SoundAssist) for the rest of the run.
std::shared_ptr<Speech> InstallProgramSpeech();
// Installs the questions (AskNote, AskConfirm, ...).
void InstallProgramQuestions();

}  // namespace kestrel
