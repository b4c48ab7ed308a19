#pragma once
// The file table's order: per column a strict weak ordering of the rows' keys, used with a stable
// sort, so equal rows keep their order and the current file can be found again afterwards.

#include <cstdint>
#include <string>

#include "data/Time.h"

namespace kestrel {

// What the table sorts a file by, taken from the file record when the rows are built.
struct FileSortKey {
    std::string ID;   // the name without its extension
    std::string ext;  // the extension
    std::int64_t size = 0;
    data::Time date;  // the photo's time when it has one, else the modification time
    std::string label;
    std::string title;  // the document type's title of the extension
};

enum class FileColumn { Name = 0, Type = 1, Size = 2, Date = 3, Label = 4, Description = 5 };

// Whether a comes before b in ascending order of the column. Texts compare in natural order
// ignoring letter case; ties of type, size, label and description (texts that compare equal)
// fall back to the name; equal dates stay tied.
bool FileKeyLess(FileColumn column, const FileSortKey& a, const FileSortKey& b);

// The comparison for either order: descending swaps the arguments, which keeps it a strict weak
// ordering.
inline bool FileKeyBefore(FileColumn column, bool ascending, const FileSortKey& a,
                          const FileSortKey& b) {
    return ascending ? FileKeyLess(column, a, b) : FileKeyLess(column, b, a);
}

}  // namespace kestrel
