#pragma once
// The common area's groups of the Settings tab: "Display Font", "Units", and "Run Programs" with
// "Help". Each is a share of the page of its own (SettingsGroups.h), since other areas' groups come
// between them. GUI thread.

#include <memory>

#include "kestrel/common/SettingsGroups.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

struct AreaContext;

// "Display Font": the program's font; a change that the font editor questions is put back when
// the user says no (DisplayFontEditor). The area outlives the page.
std::shared_ptr<SettingsGroups> DisplayFontSettingsGroup(const AreaContext& area);
// "Units": the measures, the size of a kilobyte, the currency and the regional settings.
std::shared_ptr<SettingsGroups> UnitsSettingsGroup(const AreaContext& area);
// "Run Programs" (the program shortcuts' table) and "Help".
std::shared_ptr<SettingsGroups> ProgramShortcutSettingsGroups(const AreaContext& area);

// The help viewer on the topic "settings", with the services, which outlive it.
void SettingsShowHelp(WindowServices services);

}  // namespace kestrel
