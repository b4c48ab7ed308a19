/*
 * Draws conclusions from process and window lists that the caller has already read. The result of
 * the search for another copy goes to the start-up check, which turns it into a go-ahead or an
 * error; the list of programs for shortcuts stands apart from both.
 */
#include "kestrel/common/core/ProcessList.h"

#include <algorithm>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

bool OtherCopyRunning(const std::vector<Process>& processes, std::uint32_t ownPid) {
    const auto own = std::find_if(processes.begin(), processes.end(),
                                  [&](const Process& process) { return process.pid == ownPid; });
    // Without its own entry there is no name to compare with, so the answer is no.
    if (own == processes.end() || own->exe == kDebugBuildName) return false;
    return std::any_of(processes.begin(), processes.end(), [&](const Process& process) {
        return process.pid != ownPid && process.exe == own->exe;
    });
}

data::Status CheckProcessActive(const data::Result<bool>& otherCopyRunning, Asker& asker) {
    // A failed listing is logged and goes on to the question: it must not pass for "no other
    // copy".
    if (!otherCopyRunning) {
        data::Log("CheckProcessActive", "ERROR", otherCopyRunning.error());
    } else if (!*otherCopyRunning) {
        return {};
    }
    if (asker.Confirm(
            "Kestrel program already running !\n You risk overwriting bookings !\n Continue"))
        return {};
    return data::Fail("exe already running");
}

std::vector<std::string> ProgramsOfWindows(std::string_view defaultApp,
                                           const std::vector<std::string>& windowPrograms) {
    std::vector<std::string> programs;
    if (!data::IsBlank(defaultApp)) programs.emplace_back(defaultApp);
    for (const auto& path : windowPrograms) {
        if (path.empty()) continue;
        data::Log("exe = [" + path + "]");
        if (data::SplitPath(path).Extension != "exe") continue;
        // SplitPath lowers the extension: the check of the capitals is on the text itself.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".exe") != 0) continue;
        // Exact comparison: two spellings of a path that differ in case both stay.
        if (std::find(programs.begin(), programs.end(), path) == programs.end())
            programs.push_back(path);
    }
    // The default is sorted in with the rest, so it need not come first.
    std::stable_sort(programs.begin(), programs.end(), [](const auto& a, const auto& b) {
        return data::StringCompare(a, b, true) < 0;
    });
    return programs;
}

}  // namespace kestrel
