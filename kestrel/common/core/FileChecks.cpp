/*
 * Tests a typed path with a single status query, which follows symbolic links. Blank text is
 * turned away before the disk is asked.
 */
#include "kestrel/common/core/FileChecks.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "data/Path.h"

namespace kestrel {

namespace {

std::filesystem::file_status StatusOf(std::string_view path) {
    // Taking the error code keeps a failed query from throwing; a missing path simply yields a
    // status that does not exist.
    std::error_code error;
    // Built as char8_t, so the path reads the bytes as UTF-8 whatever the system's narrow encoding
    // is.
    const std::u8string text(path.begin(), path.end());
    return std::filesystem::status(std::filesystem::path(text), error);
}

}  // namespace

bool IsExistingFile(std::string_view path) {
    if (data::IsBlank(path)) return false;
    const auto status = StatusOf(path);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool IsExistingFolder(std::string_view path) {
    return !data::IsBlank(path) && std::filesystem::is_directory(StatusOf(path));
}

bool IsExistingEntry(std::string_view path) {
    return !data::IsBlank(path) && std::filesystem::exists(StatusOf(path));
}

}  // namespace kestrel
