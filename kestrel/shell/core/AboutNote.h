#pragma once
// The note that tells which product and version is running.

#include <string>
#include <string_view>

#include "kestrel/shell/core/SoftwareUpdate.h"

namespace kestrel {

class Asker;

// The maker's firm name and rights notice: values of the build (-DKESTREL_FIRM_NAME="..." and
// -DKESTREL_RIGHTS_NOTICE="...").
std::string_view FirmName();
std::string_view RightsNotice();

// Seven lines joined by CR LF: the product, "provided by", the firm, the rights notice and the
// version, with empty lines after the product and after "provided by".
std::string AboutNote(const SoftwareRelease& release);

// Shows the note of this release as information.
void AboutKestrel(Asker& asker);

}  // namespace kestrel
