#include <thread>

#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/SettingsProgram.h"

namespace kestrel {

SettingsProgramServices& SettingsServices() {
    static SettingsProgramServices services{
        .placeLookup = std::make_shared<UnknownPlaces>(),
        .sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); },
        .spawn = [](const std::function<void()>& task) { task(); }};
    return services;
}

std::vector<gui::decl::Widget> SettingsProgramGroups::Description() {
    return {EmailProvidersGroup(), EmailOptionsGroup(), weather_->Description(), DisplayFontGroup(),
            DisplayGroup(),        FilesGroup(),        EditorGroup(),           SoundGroup(),
            UnitsGroup(),          RunTimeErrorsGroup()};
}

}  // namespace kestrel
