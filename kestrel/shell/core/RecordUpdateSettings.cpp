/*
 * Passes the update checks' reads and writes on to the settings record, which it holds by
 * reference, so the record must outlive it.
 */
#include "kestrel/shell/core/RecordUpdateSettings.h"

namespace kestrel {

// Reads without Exclusive, unlike the other methods.
UpdateSounds RecordUpdateSettings::Sounds() const {
    return {settings_.Sound.Announcement, settings_.Sound.Done};
}

data::Time RecordUpdateSettings::LastCheck() const {
    return settings_.Exclusive([this] { return settings_.LastSoftwareUpdateCheck; });
}

void RecordUpdateSettings::StampCheck(data::Time checked) {
    settings_.Exclusive([this, checked] { settings_.LastSoftwareUpdateCheck = checked; });
}

bool RecordUpdateSettings::SpeechAssist() const {
    return settings_.Exclusive([this] { return settings_.Speech.Assist; });
}

}  // namespace kestrel
