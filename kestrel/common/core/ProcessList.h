#pragma once
// What the program concludes from a list of the machine's processes and windows: whether another
// copy of itself runs, and which programs own windows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace kestrel {

class Asker;

struct Process {
    std::uint32_t pid = 0;
    std::uint32_t ppid = 0;  // the process that started it
    std::string exe;         // the executable's file name, without folder
    bool operator==(const Process&) const = default;
};

// The name a debug build of the program runs under; such a copy never warns.
inline constexpr std::string_view kDebugBuildName = "__debug_bin.exe";

// Whether a process other than `ownPid` runs the same executable name (byte for byte) as the
// process `ownPid`. False when `ownPid` is not listed or runs under the debug-build name.
bool OtherCopyRunning(const std::vector<Process>& processes, std::uint32_t ownPid);

// The start-up check. `otherCopyRunning` lists the processes; when another copy runs, or when the
// list can't be read (the check fails closed), the user is asked whether to go on. A refusal gives
// the error "exe already running", with which the program ends before it loads anything.
data::Status CheckProcessActive(const data::Result<bool>& otherCopyRunning, Asker& asker);

// The programs offered for a shortcut: `defaultApp` when it isn't blank, then each distinct path
// (exact comparison) of `windowPrograms` whose extension is exactly "exe", in natural order
// ignoring case (stable).
std::vector<std::string> ProgramsOfWindows(std::string_view defaultApp,
                                           const std::vector<std::string>& windowPrograms);

}  // namespace kestrel
