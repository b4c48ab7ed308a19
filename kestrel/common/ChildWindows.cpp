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
    loop_ = std::jthread([this](std::stop_token stop) { Loop(stop); });
}

ChildWindowAdopter::~ChildWindowAdopter() {
    loop_.request_stop();
    wake_.notify_all();
}

void ChildWindowAdopter::Loop(std::stop_token stop) {
    std::mutex sleepLock;
    while (!stop.stop_requested()) {
        {
            std::unique_lock sleep(sleepLock);
            wake_.wait_for(sleep, stop, interval_, [] { return false; });
        }
        if (stop.stop_requested()) break;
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
        if (!window) continue;  // looked at again next time
        // The window's title and the command line may name private files: not logged.
        data::Log("new child window", reinterpret_cast<std::uintptr_t>(window), process.exe,
                  process.pid, process.ppid);
        if (adopt_) adopt_(process, window);
        adopted_.insert(process.pid);
    }
}

}  // namespace kestrel
