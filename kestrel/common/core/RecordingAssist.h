#pragma once
// Speech and sound for tests: nothing is spoken or played, each call is written down as
// "Kind: text" ("SpeakAssist: Done", "Speak: Starting", "SoundAssist: boip"), in call order.

#include <mutex>
#include <string>
#include <vector>

#include "kestrel/common/core/Assist.h"

namespace kestrel {

class RecordingAssist : public Assist {
  public:
    std::vector<std::string> Recorded() const;
    void Clear();
    // What SpeechBusy answers.
    void SetBusy(bool busy);

    void SpeakAssist(std::string_view text) override;
    void Speak(std::string_view text) override;
    void SoundAssist(std::string_view soundID) override;
    bool SpeechBusy() const override;

  private:
    void Record(std::string_view kind, std::string_view text);

    mutable std::mutex lock_;
    std::vector<std::string> recorded_;
    bool busy_ = false;
};

}  // namespace kestrel
