/*
 * Makes new Backup records by value; the caller decides where they are kept.
 */
#include "kestrel/tools/core/BackupDefinitions.h"

#include <string>

namespace kestrel {

Backup FirstBackup() {
    Backup backup;
    backup.Title = "my backup";
    return backup;
}

Backup BackupOfFolder(std::string_view folder) {
    Backup backup;
    const std::size_t last = folder.rfind('\\');
    // A path without a backslash is its own title: "Loose" stays "Loose".
    backup.Title = std::string(last == std::string_view::npos ? folder : folder.substr(last + 1));
    backup.Includes.push_back(BackupFileSearch{.DirName = std::string(folder)});
    return backup;
}

}  // namespace kestrel
