/*
 * Gives every docked viewer the same icon, whatever its name.
 */
#include "kestrel/shell/ResourceIcons.h"

namespace kestrel {

std::shared_ptr<gui::Image> ProgramIcon(std::string_view) {
    return ResourceIcon("display");
}

}  // namespace kestrel
