/*
 * Adds up bytes and counts per extension, formats them with their shares, and selects which
 * gathered disk-usage rows a table lists. Totals build up through repeated AddFile calls and are
 * read as a sorted copy, while the disk-usage functions work on their arguments alone. The choices
 * are passed as text, so the strings offered by the list functions must agree with those compared
 * in the selection and percentage functions.
 */
#include "kestrel/files/core/FileTotals.h"

#include <algorithm>

#include "data/Format.h"

namespace kestrel {

void FileTypeTotals::AddFile(std::string_view ext, std::int64_t size, std::string_view path) {
    // The first file of an extension creates an entry with zero totals; later ones add to it.
    // Example is overwritten on each call and so ends as the path added last.
    auto [entry, added] = size_.try_emplace(std::string(ext));
    entry->second.Size += size;
    entry->second.Count += 1;
    entry->second.FileExt = ext;
    entry->second.Example = path;
    TotalSize += size;
}

std::vector<FileTypeTotal> FileTypeTotals::Types() const {
    std::vector<FileTypeTotal> types;
    types.reserve(size_.size());
    // The map yields extensions in sorted order, which the stable sort then keeps among types of
    // equal size.
    for (const auto& [ext, total] : size_)
        types.push_back(total);
    std::stable_sort(types.begin(), types.end(),
                     [](const auto& a, const auto& b) { return a.Size > b.Size; });
    return types;
}

std::string GroupedCount(std::int64_t count) {
    return data::Int64AsString(count, ' ');
}

std::string SizeWithShare(std::int64_t size, std::int64_t base) {
    return data::MemSizeString(size) + " ( " + data::ProcentString(size, base) + " )";
}

std::string FileTypeText(std::string_view ext, std::string_view title) {
    if (title.empty()) return std::string(ext);
    if (ext.empty()) return std::string(title);
    return std::string(ext) + " " + std::string(title);
}

const std::vector<std::string>& DiskUsageShowLevel() {
    // The position carries meaning: SelectDiskUsageRows works out the depth from the index, so a
    // new level belongs at the end.
    static const std::vector<std::string> levels{"all", "level 1", "level 2", "level 3", "level 4"};
    return levels;
}

const std::vector<std::string>& DiskUsageShowProcent() {
    static const std::vector<std::string> bases{"% of Size", "% of Free", "% of Used", "% of Disk"};
    return bases;
}

std::vector<std::string> DiskUsageShowWhat(bool showHiddenFiles) {
    std::vector<std::string> kinds{"all", "files", "dirs", "hidden", "hidden files", "hidden dirs"};
    // Keeps the first three entries, so the kinds concerning hidden files must stay behind them.
    if (!showHiddenFiles) kinds.resize(3);
    return kinds;
}

std::int64_t DiskUsageProcentBase(std::string_view procent, std::int64_t walkedSize,
                                  const DiskFigures& disk) {
    if (procent == "% of Size") return walkedSize;
    if (procent == "% of Free") return disk.Available;
    if (procent == "% of Used") return disk.Total - disk.Free;
    // "% of Disk" ends here, as does a text that matches no choice.
    return disk.Total;
}

std::vector<std::size_t> SelectDiskUsageRows(const std::vector<DiskUsageItem>& items,
                                             std::string_view level, std::string_view what,
                                             std::string_view selectFileExt) {
    std::vector<std::size_t> rows;
    if (items.empty()) return rows;
    // The depth of the walked folder's parent: the walked folder is the first item.
    const int reference = items.front().dirDepth - 1;
    // -1 stands for no limit on depth and remains for "all" or an unknown text. "level 1" has
    // index 1 and gives 0, the walked folder itself; "level 3" gives 2.
    int levelsDown = -1;
    const auto& levels = DiskUsageShowLevel();
    for (std::size_t i = 1; i < levels.size(); ++i)
        if (level == levels[i]) levelsDown = int(i) - 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        // With the walked folder at depth 2, reference is 1, and "level 2" keeps rows where
        // dirDepth - 1 is 2, that is, depth 3.
        if (levelsDown >= 0 && item.dirDepth - 1 != reference + levelsDown) continue;
        if (!selectFileExt.empty()) {
            if (item.isDir || item.ext != selectFileExt) continue;
        } else if (what == "dirs") {
            if (!item.isDir) continue;
        } else if (what == "files") {
            if (item.isDir) continue;
        } else if (what == "hidden") {
            // Takes in files that are not hidden themselves but lie in a hidden folder; "hidden
            // dirs" below looks at the folder's own flag alone.
            if (!item.hidden && !item.inHidden) continue;
        } else if (what == "hidden dirs") {
            if (!item.isDir || !item.hidden) continue;
        } else if (what == "hidden files") {
            if (item.isDir || (!item.hidden && !item.inHidden)) continue;
        }
        rows.push_back(i);
    }
    return rows;
}

}  // namespace kestrel
