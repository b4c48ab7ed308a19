#include "kestrel/speech/ProgramSpeech.h"

#include "kestrel/speech/SystemSound.h"
#include "kestrel/speech/VoxtalkVoice.h"

namespace kestrel {
namespace {

// Owns the speech and what it speaks and plays through, in the order they must go.
struct ProgramSpeechParts {
    ProgramSpeechParts(SpeechHost& host, Asker& asker, std::string voxtalkPath)
        : voice(std::move(voxtalkPath)), speech(voice, player, clock, host, asker) {}

    VoxtalkVoice voice;
    SystemSoundPlayer player;
    SystemSpeechClock clock;
    Speech speech;  // last: its tasks end before the parts they use
};

}  // namespace

std::shared_ptr<Speech> MakeProgramSpeech(SpeechHost& host, Asker& asker, std::string voxtalkPath) {
    auto parts = std::make_shared<ProgramSpeechParts>(host, asker, std::move(voxtalkPath));
    return std::shared_ptr<Speech>(parts, &parts->speech);
}

}  // namespace kestrel
