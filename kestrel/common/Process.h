#pragma once
// The processes of the machine and the programs the program starts: the process snapshot, the
// start-up check for another copy, another process's command line, and outside programs started
// with their arguments quoted by the Windows rules, from a full path found before the start (never
// from the working folder). Logs name the program and counts, never arguments or output.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Lists.h"
#include "kestrel/common/core/ProcessList.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {

// One snapshot of all processes, in the system's order; one listing at a time.
data::Result<std::vector<Process>> ListProcess();
// The process with that identifier; nothing when the listing fails or there is none.
std::optional<Process> FindProcess(std::uint32_t pid);
// Whether another process runs this program's executable; an error when the list can't be read.
data::Result<bool> IsSameProcessActive();
// The start-up check: asks when another copy runs or the list can't be read; a refusal gives the
// error "exe already running".
data::Status CheckProcessActive(Asker& asker);
// Brings the first visible top-level window of another process of this program's executable to
// the front, restored when minimised; nothing when there is none.
void ShowOtherCopy();

// The command line of a process; empty when it can't be read after 100 tries 10 ms apart. Lines
// read are cached by process identifier and start time, so a new process with a reused
// identifier is read afresh.
std::string ProcessCommandLine(std::uint32_t pid);

// The full path a program is started from: an absolute path, or a bare name found beside this
// program, in the system folders or in the absolute folders of PATH. Empty when it is found
// nowhere.
std::string ResolveProgramPath(std::string_view program);

// A started program; the process handle closes with it.
struct StartedProgram {
    std::uint32_t pid = 0;
    HANDLE process = nullptr;
    StartedProgram() = default;
    StartedProgram(StartedProgram&& other) noexcept;
    StartedProgram& operator=(StartedProgram&& other) noexcept;
    ~StartedProgram();
    // Waits for the end; the exit code, or an error.
    data::Result<std::uint32_t> Wait() const;
};

// Starts a program with its arguments in `workingFolder` (the current folder when empty), with
// its window shown normally; its standard streams are not connected.
data::Result<StartedProgram> StartProgram(std::string_view program,
                                          const std::vector<std::string>& arguments,
                                          std::string_view workingFolder = {});

// Starts a view command without docking it: a program with its arguments, or the shell's verb on
// the first argument. The error of a failed start (a shell result of 32 or less included).
data::Status RunViewCommand(const ViewCommand& command, std::string_view workingFolder = {});

// Runs a command-line tool with a hidden window and collects its output lines (line ends removed)
// for which `capture` is absent or answers true. A line longer than 64 KiB ends the collecting;
// the rest of the output is read and dropped so that the tool can finish. Waits for its end.
// Failures to start, and a non-zero exit, go to the standard error stream; the lines read so far
// are returned.
using LineTest = std::function<bool(std::string_view line)>;
inline constexpr std::size_t kMaxCapturedLine = 64 * 1024;
data::Strings CaptureCommand(const LineTest& capture, std::string_view exe,
                             const std::vector<std::string>& params,
                             std::string_view workingFolder = {});

}  // namespace kestrel
