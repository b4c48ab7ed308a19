#include "kestrel/speech/ProgramSpeech.h"

#include "kestrel/speech/SystemSound.h"
#include "kestrel/speech/VoxtalkVoice.h"

namespace kestrel {
namespace {

// Owns the speech and what it speaks and plays through, in the order they must go.
struct ProgramSpeechParts {
    ProgramSpeechParts(SpeechHost& host, std::string voxtalkPath, SoundMap sounds)
        : voice(std::move(voxtalkPath)), speech(voice, player, clock, host, std::move(sounds)) {}

    VoxtalkVoice voice;
    SystemSoundPlayer player;
    SystemSpeechClock clock;
    Speech speech;  // last: its tasks end before the parts they use
};

}  // namespace

std::shared_ptr<Speech> MakeProgramSpeech(SpeechHost& host, std::string voxtalkPath,
                                          SoundMap sounds) {
    auto parts =
        std::make_shared<ProgramSpeechParts>(host, std::move(voxtalkPath), std::move(sounds));
    return std::shared_ptr<Speech>(parts, &parts->speech);
}

}  // namespace kestrel
