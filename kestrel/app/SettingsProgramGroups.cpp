#include "kestrel/app/SettingsGroups.h"

namespace kestrel {

std::vector<gui::decl::Widget> SettingsProgramGroups() {
    return {};
}

}  // namespace kestrel
