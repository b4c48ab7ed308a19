#pragma once
// The arithmetic behind the totals views: bytes and counts per file type, and the choice and
// percentages of the disk-usage rows. The dialogs show what these give.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// ---- Totals per file type ----

struct FileTypeTotal {
    std::int64_t Size = 0;
    std::int64_t Count = 0;
    std::string FileExt;  // lower case, no dot; empty for files without an extension
    std::string Example;  // full path of the last file counted
};

class FileTypeTotals {
  public:
    // Counts one file under its (lower-case) extension; the total grows by its size.
    void AddFile(std::string_view ext, std::int64_t size, std::string_view path);
    // The types, largest size first (stable over the extensions' order).
    std::vector<FileTypeTotal> Types() const;
    std::int64_t TotalSize = 0;  // the base of the percentages; the caller may set another

  private:
    std::map<std::string, FileTypeTotal, std::less<>> size_;
};

// "12 345": a count with its thousands apart.
std::string GroupedCount(std::int64_t count);
// "2.00 Mb ( 40.00% )": a memory size and its share of the base ("0.00%" for a base of 0).
std::string SizeWithShare(std::int64_t size, std::int64_t base);
// The type column: the extension and the document type's title, joined by a blank; either alone
// when the other is empty.
std::string FileTypeText(std::string_view ext, std::string_view title);

// ---- Disk usage ----

const std::vector<std::string>& DiskUsageShowLevel();    // "all", "level 1" .. "level 4"
const std::vector<std::string>& DiskUsageShowProcent();  // "% of Size" .. "% of Disk"
// The kinds offered: all six with hidden files shown, else "all", "files", "dirs".
std::vector<std::string> DiskUsageShowWhat(bool showHiddenFiles);

// What the disk reports (all zero when the system call fails).
struct DiskFigures {
    std::int64_t Free = 0;       // available to the caller
    std::int64_t Total = 0;      // bytes of the disk
    std::int64_t Available = 0;  // free bytes of the disk
};
// The byte count the percentages refer to for a "% of ..." choice.
std::int64_t DiskUsageProcentBase(std::string_view procent, std::int64_t walkedSize,
                                  const DiskFigures& disk);

// One gathered row as the row choice needs it.
struct DiskUsageItem {
    std::int64_t size = 0;
    bool isDir = false;
    int dirDepth = 0;  // folders from the row's folder (a file's own folder) up to its drive root
    bool hidden = false;    // a hidden folder, or a hidden file
    bool inHidden = false;  // a file in a hidden folder
    std::string ext;        // a file's extension
};
// The indices of the items the table lists for the level, kind and chosen type. The walked
// folder is the first item; "level N" keeps the rows whose folder lies N-1 levels below it, with
// their files. A chosen type keeps only files of that type and the kind is not applied.
std::vector<std::size_t> SelectDiskUsageRows(const std::vector<DiskUsageItem>& items,
                                             std::string_view level, std::string_view what,
                                             std::string_view selectFileExt);
// Orders rows by their `size`, largest first, keeping the order of equal sizes (so the walked
// folder, gathered first, stays first among equals).
template <class Row>
void SortLargestFirst(std::vector<Row>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.size > b.size; });
}

}  // namespace kestrel
