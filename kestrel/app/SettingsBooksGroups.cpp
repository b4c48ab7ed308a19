/*
 * Gives its caller an empty list, so no widgets come from here.
 */
#include "kestrel/app/SettingsGroups.h"

namespace kestrel {

std::vector<gui::decl::Widget> SettingsBooksGroups() {
    return {};
}

}  // namespace kestrel
