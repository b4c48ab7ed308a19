#pragma once
// The run-time errors the program recovered from: the main window's run, the throttle workers and
// a photograph's EXIF read catch a fault, record it with its time and stack in the settings'
// list of the ten newest errors (RTE, kept across restarts), and show it as a warning. The
// functions over a list leave the locking to their caller; those without one work on the
// settings record under its lock.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace kestrel {

class Asker;
class KestrelSettings;

inline constexpr std::size_t kMaxRunTimeErrors = 10;

// One entry: "YYYY-MM-DD hh:mm:ss" of now, CR LF, the fault's text, CR LF, the stack; cleaned of
// the build machine's folder names.
std::string RunTimeErrorEntry(std::string_view fault, std::string_view stack);

// Appends the entry and drops the oldest while more than ten remain.
void AddRunTimeError(std::vector<std::string>& errors, std::string entry);

// One title per entry: its first line, a blank and its second line (the first line alone for an
// entry of one line).
std::vector<std::string> TitlesOfRunTimeErrors(const std::vector<std::string>& errors);

// The entry at `index`, as ShowRunTimeError shows it; none for an index outside the list (the
// empty last item of the settings screen's list).
std::optional<std::string> RunTimeErrorAt(const std::vector<std::string>& errors, int index);

// "Send error report": writes the entries to "Kestrel errors <date time>.txt" in the settings
// folder, names the file in a note and empties the list. A failed write keeps the list and is
// returned.
[[nodiscard]] data::Result<std::string> ReportRunTimeErrors(std::vector<std::string>& errors,
                                                            std::string_view settingsDir,
                                                            Asker& asker);

// Where a recovered fault goes: the owner of the list adds the entry under its lock.
using RunTimeErrorStore = std::function<void(std::string entry)>;
// The settings record's list.
RunTimeErrorStore SettingsRunTimeErrors(KestrelSettings& settings);

// The settings screen's operations on the settings record: the titles, the entry to show
// (ShowRunTimeError), "Clear list" and "Send error report" (the entries added while the report
// was written stay).
std::vector<std::string> TitlesOfRunTimeErrors(KestrelSettings& settings);
std::optional<std::string> RunTimeErrorAt(KestrelSettings& settings, int index);
void ResetRunTimeErrors(KestrelSettings& settings);
[[nodiscard]] data::Result<std::string> ReportRunTimeErrors(KestrelSettings& settings,
                                                            std::string_view settingsDir,
                                                            Asker& asker);

// The text of the fault that is unwinding, for use inside a catch block.
std::string FaultText(const std::exception_ptr& fault);

// The stack of the fault that is unwinding, as it was where the fault was thrown: the source the
// platform installs (SetThrownStackSource); empty while none is installed.
using ThrownStackSource = std::function<std::string()>;
void SetThrownStackSource(ThrownStackSource source);
std::string ThrownStack();

// Records the entry through `store` and shows it as a warning ("!" and the entry).
void RecordRunTimeError(const RunTimeErrorStore& store, Asker& asker, std::string_view fault,
                        std::string_view stack);

// A hardware fault cannot be continued from: the last-resort filter writes its entry to the
// crash file of the settings folder and ends the process without saving. The next start moves
// that entry into the list, shows it and deletes the file.
std::string CrashFileName(std::string_view settingsDir);  // "Kestrel crash.txt" there
// True when a crash file was found and its entry stored. A file that cannot be read is reported
// and left in place for the next start.
bool TakeCrashFile(std::string_view settingsDir, const RunTimeErrorStore& store, Asker& asker);

// Runs the action and recovers from a fault that unwinds out of it: the fault is recorded and
// shown, and false returned. True when the action returned normally.
template <class Action>
bool RunRecovering(const RunTimeErrorStore& store, Asker& asker, Action&& action) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (...) {
        // Naming the fault rethrows it: its stack is taken first.
        const std::string stack = ThrownStack();
        RecordRunTimeError(store, asker, FaultText(std::current_exception()), stack);
        return false;
    }
}

}  // namespace kestrel
