/*
 * Supplies the thread count and memory figures on Windows, from a system snapshot and the process
 * counters.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#include <tlhelp32.h>

#include "data/Diagnostics.h"

namespace data {

int ProcessThreadCount() {
    // A thread snapshot covers the whole system whatever process ID is passed, so the loop below
    // has to pick out this process by its owner ID.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 1;
    const DWORD self = GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == self) ++count;
    }
    CloseHandle(snapshot);
    return count > 0 ? count : 1;
}

MemoryFigures ReadMemoryFigures() {
    MemoryFigures figures;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    // When the query fails, the figures keep their zeros.
    if (GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters)) {
        figures.obtained = counters.PagefileUsage;
        figures.heapHeld = counters.PagefileUsage;
        figures.heapInUse = counters.PrivateUsage < counters.PagefileUsage ? counters.PrivateUsage
                                                                           : counters.PagefileUsage;
        figures.liveBytes = figures.heapInUse;
    }
    return figures;
}

}  // namespace data
