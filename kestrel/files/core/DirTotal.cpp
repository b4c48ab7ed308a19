/*
 * Adds up files, bytes and folders over a subtree by recursion and keeps the results in one
 * process-wide map under a mutex. A walk refreshes a folder, takes its direct counts, asks the
 * gather whether to descend, adds the subfolders' totals and stores the sum, so deeper folders are
 * stored before those above them.
 */
#include "kestrel/files/core/DirTotal.h"

#include <map>
#include <mutex>

#include "data/Dir.h"

namespace kestrel {

namespace {

class KeptTotals {
  public:
    std::optional<DirTotal> Find(const data::Dir& dir) {
        std::lock_guard lock(mutex_);
        auto it = totals_.find(&dir);
        if (it == totals_.end()) return std::nullopt;
        return it->second;
    }
    void Store(const data::Dir& dir, const DirTotal& total) {
        std::lock_guard lock(mutex_);
        totals_[&dir] = total;
    }

  private:
    std::mutex mutex_;
    // Folder nodes are never freed while the mirror lives: their addresses are stable keys.
    std::map<const data::Dir*, DirTotal> totals_;
};

KeptTotals& Kept() {
    static KeptTotals kept;
    return kept;
}

}  // namespace

std::optional<DirTotal> KeptTotal(const data::Dir& dir) {
    return Kept().Find(dir);
}

DirTotal Total(data::Dir& dir, std::int64_t msec, const DirTotalGather& gather) {
    if (msec < 0) {
        // A folder with no kept total falls through to the walk, and its subfolders are asked with
        // the same negative age.
        if (auto kept = Kept().Find(dir)) return *kept;
    }
    (void)dir.Refresh(msec);
    DirTotal total;
    total.Files = dir.FileCount();
    total.Dirs = dir.DirCount();
    total.Size = dir.Size();
    if (!gather || gather(dir, total)) {
        for (data::Dir* sub : dir.SubDirs()) {
            if (sub->IsLink()) continue;  // counted as a folder, never entered (it may loop)
            const DirTotal below = Total(*sub, msec, gather);
            // A subfolder's total leaves out the subfolder itself, which the direct count above
            // already holds.
            total.Dirs += below.Dirs;
            total.Files += below.Files;
            total.Size += below.Size;
        }
    }
    Kept().Store(dir, total);
    return total;
}

}  // namespace kestrel
