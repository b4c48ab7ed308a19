#pragma once
// The speech's group of the Settings tab: "Sound", the sound of each kind of cue, each choice
// played as it is made, and the folder of the sounds. GUI thread.

#include <memory>

#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

class SpeechServices;
struct AreaContext;

// The choosers offer the sound IDs of `speech`; the area and the speech outlive the page.
std::shared_ptr<SettingsGroups> SoundSettingsGroup(const AreaContext& area, SpeechServices& speech);

}  // namespace kestrel
