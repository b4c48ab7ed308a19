#include "kestrel/app/SettingsGroups.h"
#include "kestrel/app/SettingsProgram.h"

namespace kestrel {

std::vector<gui::decl::Widget> SettingsProgramGroups(const SettingsPageServices& services) {
    return {EmailProvidersGroup(),
            EmailOptionsGroup(),
            WeatherForecastGroup(services),
            DisplayFontGroup(),
            DisplayGroup(),
            FilesGroup(),
            EditorGroup(),
            SoundGroup(services),
            UnitsGroup(),
            RunTimeErrorsGroup(services)};
}

}  // namespace kestrel
