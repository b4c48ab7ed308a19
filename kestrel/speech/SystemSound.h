#pragma once
// Sound cues through the system's multimedia library: sndPlaySoundW of winmm.dll, bound by name
// from the system folder.

#include "kestrel/speech/core/SpeechEnv.h"

namespace kestrel {

class SystemSoundPlayer : public SoundPlayer {
  public:
    // Returns when the sound has played; a missing file plays the system's default sound, a
    // missing procedure plays nothing.
    void Play(const std::string& path, std::uint32_t flags) override;
};

}  // namespace kestrel
