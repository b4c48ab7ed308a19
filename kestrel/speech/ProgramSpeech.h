#pragma once
// The program's speech and sound as the whole program uses them: the speech library voxtalk.dll,
// the system's sound player and the system clock behind one Speech, to install with SetAssist.

#include <memory>
#include <string>

#include "kestrel/speech/core/Speech.h"

namespace kestrel {

// `host` and `asker` outlive the speech; `voxtalkPath` is the library in the resource folder.
std::shared_ptr<Speech> MakeProgramSpeech(SpeechHost& host, Asker& asker, std::string voxtalkPath);

}  // namespace kestrel
