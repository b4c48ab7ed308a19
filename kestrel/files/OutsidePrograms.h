#pragma once
// The file model's reach into Windows: the recycle bin and hidden runs of outside programs (the
// folder copy program of the clipboard).

#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace kestrel {

// Whether the shell keeps a recycle bin on the drive of a path (network drives and some removable
// ones have none).
bool HasRecycleBin(std::string_view path);
// Sends a file or folder to the recycle bin through the shell, with undo, without asking and
// without an error dialog; the failure is returned. A path on a drive without a bin is refused
// (the shell would delete it for good).
data::Status RecyclePath(std::string_view path, bool isDir);

// Runs a program (found on the search path) hidden, with no input (the null device, so no prompt
// can wait), and gives its output and error output as text, decoded from the OEM code page. A
// program that can't be started is an error; its exit status is not.
data::Result<std::string> RunHidden(std::string_view program, const std::vector<std::string>& args);

// One argument quoted for a command line as the C runtime reads it back.
std::wstring QuotedArgument(std::wstring_view arg);

}  // namespace kestrel
