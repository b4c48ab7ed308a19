#pragma once
// Command lines of programs that the program starts: the arguments quoted so that the started
// program's C runtime reads every one back whole (blanks, quotes and trailing backslashes
// included), and the program named by a full path found before the start, never in the working
// folder, so that a file dropped into a data folder can't stand in for a system tool.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// One argument as the Windows argument rules read it back: unchanged when it holds no blank, tab,
// line end or double quote and isn't empty, else in double quotes with its quotes and the
// backslashes before them or before the closing quote escaped.
std::string QuoteArgument(std::string_view argument);

// The whole command line: the program in double quotes, then each argument quoted, separated by
// single blanks.
std::string CommandLineOf(std::string_view program, const std::vector<std::string>& arguments);

// Whether the text is an absolute path on a drive ("C:\..." or "C:/...").
bool IsDrivePath(std::string_view path);

// The folders a bare program name is looked up in, in order: the program's own folder, the system
// folder, the Windows folder, then each absolute entry of the PATH variable (';'-separated,
// quotes removed). Relative and empty entries are dropped: they would mean the working folder.
std::vector<std::string> ProgramSearchFolders(std::string_view ownFolder,
                                              std::string_view systemFolder,
                                              std::string_view windowsFolder,
                                              std::string_view pathVariable);

// The full path of a program. An absolute drive path is taken as it is (with ".exe" added when it
// has no extension and only that form exists); a bare name is looked up in the search folders,
// with ".exe" and ".com" tried when it has no extension. A relative path with folders, a UNC path
// and a name found nowhere give the empty text.
std::string ResolveProgram(std::string_view program, const std::vector<std::string>& searchFolders,
                           const std::function<bool(const std::string&)>& isFile);

}  // namespace kestrel
