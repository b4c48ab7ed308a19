#pragma once
// The totals of a folder's subtree in the mirror: folders, files and bytes at every depth below
// it. Each folder keeps its last total; a walk can watch every folder it computes and stop
// descending.

#include <cstdint>
#include <functional>
#include <optional>

namespace data {
class Dir;
}

namespace kestrel {

struct DirTotal {
    std::int64_t Files = 0;  // files here and below
    std::int64_t Size = 0;   // their bytes
    std::int64_t Dirs = 0;   // folders below (the folder itself not counted)
    bool operator==(const DirTotal&) const = default;
};

// Called for every folder the walk computes, with the folder's own new total (its direct files
// and subfolders), before the walk descends; false keeps the walk out of that folder.
using DirTotalGather = std::function<bool(data::Dir& dir, const DirTotal& own)>;

// The subtree total of the folder. A negative `msec` takes the kept total when there is one;
// otherwise the folder is refreshed with `msec` (see Dir::Refresh) and the total computed anew
// and kept, each subfolder in the mirror's order likewise.
DirTotal Total(data::Dir& dir, std::int64_t msec, const DirTotalGather& gather = {});
// The total the folder keeps from its last computation, if any.
std::optional<DirTotal> KeptTotal(const data::Dir& dir);

}  // namespace kestrel
