#include "kestrel/app/SettingsProgram.h"

namespace kestrel {

std::vector<gui::decl::Widget> SettingsProgramGroups::Description() {
    return {EmailProvidersGroup(services_),
            EmailOptionsGroup(),
            weather_->Description(),
            DisplayFontGroup(),
            DisplayGroup(),
            FilesGroup(),
            EditorGroup(),
            SoundGroup(services_),
            UnitsGroup(),
            RunTimeErrorsGroup()};
}

}  // namespace kestrel
