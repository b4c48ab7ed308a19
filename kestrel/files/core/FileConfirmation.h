#pragma once
// The rows of the file-operation confirmation list and what its actions do to them: the texts of
// the columns, ticking, and the filters by folder and by file type. The dialog runs these on its
// own model's list; the caller's list is never shortened, and a row taken out is unticked first,
// so that the caller, which walks its full list after OK, skips it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct FileConfirmation {
    std::string From;  // the source file's full path
    std::string To;    // the target's full path; empty when the operation has none
    bool Confirmed = false;
    std::int64_t Size = 0;
    bool Done = false;
};
using FileConfirmations = std::vector<std::shared_ptr<FileConfirmation>>;

// The source column's text of a row: " + " when the previous row has the very same source.
std::string ConfirmationSourceText(const FileConfirmations& rows, std::size_t row);

// The folder prefix of a folder the user named: the name followed by a backslash (unless it ends
// in a separator already); "\" for an empty answer, under which no drive path lies.
std::string ConfirmationDirPrefix(std::string_view answer);
// Whether a path begins with the prefix, letter case ignored. The prefix ends in a separator, so
// that C:\A.txt does not lie under C:\A\ .
bool LiesUnder(std::string_view path, std::string_view prefix);
// Whether the row's source, or else its target, lies under the prefix.
bool RowLiesUnder(const FileConfirmation& row, std::string_view prefix);

// Ticks the rows under the prefix; the indices of the rows it looked at and ticked.
std::vector<std::size_t> TickRowsUnder(const FileConfirmations& rows, std::string_view prefix);
// Keeps the rows under the prefix (keepUnder) or the others; the rows taken out are unticked.
void FilterRowsUnder(FileConfirmations& rows, std::string_view prefix, bool keepUnder);

// The type of a row: the lower-case extension of its source.
std::string ConfirmationFileType(const FileConfirmation& row);
// Keeps the rows whose source has the type (keepType) or the others; rows taken out are unticked.
void FilterRowsByType(FileConfirmations& rows, std::string_view type, bool keepType);

void TickAll(const FileConfirmations& rows);
void TickNone(const FileConfirmations& rows);
void TickInvert(const FileConfirmations& rows);
// Gives every selected row the tick of the current row (the list has just flipped it); the
// selected rows, or nothing when there is no current row or no selection.
std::vector<std::size_t> CopyTickToSelection(const FileConfirmations& rows,
                                             const std::vector<std::size_t>& selected,
                                             std::size_t current);

// The folders of the current row's source and target, each given as its chain of folders from
// its own up to the drive root. With `overlapping`, every folder of both chains; without, a folder
// of one chain only when it is not in the other chain. Each path once, in the order met.
std::vector<std::string> CurrentDirNames(const std::vector<std::string>& sourceChain,
                                         const std::vector<std::string>& targetChain,
                                         bool overlapping);

}  // namespace kestrel
