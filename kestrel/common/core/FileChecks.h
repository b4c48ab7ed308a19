#pragma once
// Whether a path names an existing file or folder, for the screens' checks of typed paths.

#include <string_view>

namespace kestrel {

// The text isn't blank and names an existing entry that isn't a folder.
bool IsExistingFile(std::string_view path);
// The text names an existing folder.
bool IsExistingFolder(std::string_view path);
// The text names an existing file or folder.
bool IsExistingEntry(std::string_view path);

}  // namespace kestrel
