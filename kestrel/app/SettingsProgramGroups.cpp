#include <thread>

#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/SettingsGroups.h"
#include "kestrel/app/SettingsProgram.h"

namespace kestrel {

SettingsProgramServices& SettingsServices() {
    static SettingsProgramServices services{
        .placeLookup = std::make_shared<UnknownPlaces>(),
        .sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); },
        .spawn = StartTask};
    return services;
}

std::vector<gui::decl::Widget> SettingsProgramGroups() {
    return {EmailProvidersGroup(), EmailOptionsGroup(), WeatherForecastGroup(), DisplayFontGroup(),
            DisplayGroup(),        FilesGroup(),        EditorGroup(),          SoundGroup(),
            UnitsGroup(),          RunTimeErrorsGroup()};
}

}  // namespace kestrel
