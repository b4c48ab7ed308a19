#pragma once
// The engine options that make subtitles and the on-screen display look as the settings say:
// font, colours with their opacity, outline, shadow, margins, alignment and scaling.

#include <string>

#include "kestrel/common/core/SettingsRecords.h"
#include "kestrel/media/core/PlayerOptions.h"

namespace kestrel::media {

// "#AARRGGBB" of a Windows colour (0x00BBGGRR) with an opacity in percent.
std::string ColorText(Color color, int opacityPercent);

// The 17 "sub-" options of a corrected appearance, in the order the engine gets them, the
// language first.
OptionList SubtitleOptions(const SubtitleAppearance& appearance);
// The 16 "osd-" options: the same without a language, with the outline and shadow five times as
// large (the on-screen display's sizes are in other units).
OptionList OSDOptions(const SubtitleAppearance& appearance);

}  // namespace kestrel::media
