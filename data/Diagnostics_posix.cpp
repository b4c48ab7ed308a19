/*
 * Supplies the thread count and memory figures on Linux, from the /proc file system and the C
 * library's allocator.
 */
#include <malloc.h>

#include <filesystem>
#include <system_error>

#include "data/Diagnostics.h"

namespace data {

int ProcessThreadCount() {
    std::error_code ec;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec)) {
        ++count;
    }
    return count > 0 ? count : 1;
}

MemoryFigures ReadMemoryFigures() {
    const struct mallinfo2 info = mallinfo2();
    MemoryFigures figures;
    // Large blocks mapped on their own (hblkhd) are outside the arena, so they are added to both
    // sums.
    figures.heapInUse = info.uordblks + info.hblkhd;
    figures.heapHeld = info.arena + info.hblkhd;
    figures.obtained = figures.heapHeld;
    figures.liveBytes = figures.heapInUse;
    return figures;
}

}  // namespace data
