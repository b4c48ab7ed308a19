#pragma once
// Which file of the current folder a child program shows: an argument of its command line that
// names a file of the folder, or else the longest file name found in its window title or command
// line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// A file of the current folder as the match needs it.
struct FolderFile {
    std::string Title;  // full path
    std::string ID;     // name without extension
    std::string Ext;
};

// The file an argument names: from the second argument on, an argument longer than the folder's
// path that begins with it, equal to a file's full path byte for byte. Each argument is logged
// by its index and length only, since a command line may hold what is not for the log.
std::optional<std::size_t> FileNamedByArgument(const std::vector<std::string>& args,
                                               std::string_view folder,
                                               const std::vector<FolderFile>& files);

// The file whose full path, then name with extension, then name (lower case) the window title or
// the command line (lower-cased by the caller) holds; the longest wins, the first among equals.
// None for a blank title.
std::optional<std::size_t> FileNamedByWindow(std::string_view lowerTitle,
                                             std::string_view lowerCommandLine,
                                             const std::vector<FolderFile>& files);

}  // namespace kestrel
