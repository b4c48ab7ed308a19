/*
 * A background loop sleeps for the interval, skips the round while adoption is switched off, and
 * otherwise makes one pass over the process list. Only that loop touches the set of adopted pids,
 * so the set has no lock of its own.
 */
#include "kestrel/common/ChildWindows.h"

#include "data/Log.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/WindowsShell.h"

namespace kestrel {

std::mutex& BusyStartingProcess() {
    static std::mutex busy;
    return busy;
}

ChildWindowAdopter::ChildWindowAdopter(Adopt adopt, Enabled enabled,
                                       std::chrono::milliseconds interval)
    : adopt_(std::move(adopt)), enabled_(std::move(enabled)), interval_(interval) {
    loop_ = data::StoppableThread([this](data::StopToken stop) { Loop(stop); });
}

ChildWindowAdopter::~ChildWindowAdopter() {
    loop_.Stop();
}

void ChildWindowAdopter::Loop(const data::StopToken& stop) {
    while (stop.SleepFor(interval_)) {
        if (enabled_ && !enabled_()) continue;
        Pass();
    }
}

void ChildWindowAdopter::Pass() {
    auto processes = ListProcess();
    if (!processes) return;
    const std::uint32_t self = ::GetCurrentProcessId();
    std::lock_guard busy(BusyStartingProcess());
    for (const Process& process : *processes) {
        if (process.ppid != self || adopted_.contains(process.pid)) continue;
        HWND window = ProcessMainWindow(process.pid);
        // The pid isn't recorded here, so a child that is slow to show its window stays a
        // candidate.
        if (!window) continue;  // looked at again next time
        // The window's title and the command line may name private files: not logged.
        data::Log("new child window", reinterpret_cast<std::uintptr_t>(window), process.exe,
                  process.pid, process.ppid);
        // Runs with the mutex held, so the callback must not lock BusyStartingProcess() itself:
        // std::mutex isn't recursive.
        if (adopt_) adopt_(process, window);
        adopted_.insert(process.pid);
    }
}

}  // namespace kestrel
