#include "kestrel/app/SettingsGroups.h"

namespace kestrel {

std::vector<gui::decl::Widget> SettingsToolGroups() {
    return {};
}

}  // namespace kestrel
