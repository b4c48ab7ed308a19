#pragma once
// Text operations on file paths. Both '\' and '/' are separators; a path keeps the separator it
// was built with. Everything here works on UTF-8 text and never consults the platform's path
// rules, except PathExists, which asks the file system.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// A path split into its folder, its name and its extension (lower case, without the dot).
// Separator is the separator that ends the folder, or empty when there is no folder.
struct PathParts {
    std::string Folder;
    std::string Name;
    std::string Extension;
    std::string Separator;
    bool operator==(const PathParts&) const = default;
};

// Splits a path. The extension begins at the last dot of the file name, except that a final
// ".kst" (lower case) takes the extension before it along: "Accounting.Bookings.kst" has the name
// "Accounting" and the extension "bookings.kst"; "Notes.kst" has no extension at all.
PathParts SplitPath(std::string_view path);

// Joins the non-blank parts with the separator of the first part ("/" when it has none) and
// collapses doubled separators.
std::string JoinPath(std::initializer_list<std::string_view> parts);
template <class... Parts>
std::string JoinPath(const Parts&... parts) {
    return JoinPath({std::string_view(parts)...});
}

// The last '\' or '/' of the path, or "/" when it has neither.
std::string PathSeparator(std::string_view path);
// The last level of a path as written, letter case and extension untouched.
std::string_view PathName(std::string_view path);

// The levels of a path, split at its separator; empty levels are kept, a blank path has none.
std::vector<std::string> PathLevels(std::string_view path);

// False only when the file system says the entry does not exist, and for web addresses.
bool PathExists(std::string_view path);

// True for texts that begin with "http://" or "https://" (any letter case) and go on after it.
bool IsExternalURL(std::string_view text);

// A name made from free text that is safe as one file or folder name; may be empty.
std::string PathID(std::string_view text);

// The name with "_" after its part before the first dot when Windows would take it for a device
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$, any letter case, any
// extension): "nul.txt" becomes "nul_.txt". Other names come back unchanged.
std::string AvoidDeviceName(std::string name);

// Whether two names denote the same file name, folder, extension or identifier: leading and
// trailing blanks, dots, colons and separators don't count, and neither does letter case.
bool PathEqualID(std::string_view a, std::string_view b);

// Whether child lies below parent: it begins with parent (letter case counts) followed by the
// child's separator.
bool PathIsParent(std::string_view parent, std::string_view child);

// Unicode white space, as blank texts and trimming understand it.
bool IsUnicodeSpace(char32_t c);
// The simple case folding of a character (Latin, Greek, Cyrillic, Armenian and full-width
// letters); other characters are returned unchanged.
char32_t SimpleFold(char32_t c);
// Whether a text is empty or holds only white space.
bool IsBlank(std::string_view text);

}  // namespace data
