#pragma once
// The backup definitions the editor keeps: the first one made for an empty list, and one made for
// a folder the user named. Definitions are stored only; nothing runs them.

#include <string_view>

#include "kestrel/common/core/ManageRecords.h"

namespace kestrel {

// "my backup", every other field empty or zero.
Backup FirstBackup();
// Titled with the folder's last level (empty for a path that ends in "\"), including the folder.
Backup BackupOfFolder(std::string_view folder);

}  // namespace kestrel
