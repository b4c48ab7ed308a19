#pragma once
// The system's file and folder choosers, owned by the current form. A chooser that fails is
// logged and answers like a cancelled one: with nothing.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// An existing file's path, or empty. `filter` is the toolkit's: "Text|*.txt;*.md|All|*.*".
std::string ChooseFileToOpen(std::string_view title, std::string_view filter);
// Several existing files (explorer style); empty when cancelled.
std::vector<std::string> ChooseFilesToOpen(std::string_view title, std::string_view filter);
// A file to write, new or not, or empty.
std::string ChooseFileToSave(std::string_view title, std::string_view filter);
// A folder from the tree that starts at `startDirName` (the whole desktop when empty), or empty.
std::string ChooseFolder(std::string_view title, std::string_view startDirName);

}  // namespace kestrel
