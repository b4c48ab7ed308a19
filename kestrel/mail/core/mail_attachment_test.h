#pragma once
// The files of a mail folder in the attachment tests: written at a size, and listed by name.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kestrel::mail::testing {

inline void WriteMailFile(const std::string& dir, const std::string& name, std::size_t size) {
    std::ofstream(std::filesystem::path(dir) / name, std::ios::binary) << std::string(size, 'x');
}

// The names in the folder, sorted.
inline std::vector<std::string> MailFolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kestrel::mail::testing
