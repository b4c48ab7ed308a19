#pragma once
// The update checks' share of the program's settings record: the sounds copied on the GUI
// thread, the time of the last check and the speech switch under the record's lock.

#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/SoftwareUpdate.h"

namespace kestrel {

class RecordUpdateSettings final : public UpdateSettings {
  public:
    explicit RecordUpdateSettings(KestrelSettings& settings) : settings_(settings) {}

    UpdateSounds Sounds() const override;
    data::Time LastCheck() const override;
    void StampCheck(data::Time checked) override;
    bool SpeechAssist() const override;

  private:
    KestrelSettings& settings_;
};

}  // namespace kestrel
