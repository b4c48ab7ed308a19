/*
 * Makes and removes folder symlinks without throwing: a failure comes back as false or is ignored,
 * and removal takes the link, not its target.
 */
#include <filesystem>
#include <system_error>

#include "data/DirTestFolder.h"

namespace data::testing_support {

bool MakeFolderLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    return !error;
}

void RemoveFolderLink(const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::remove(link, error);
}

}  // namespace data::testing_support
