#pragma once
// The last resort for a hardware fault (an invalid memory access, a stack overflow, ...), which a
// C++ program cannot continue from safely: the fault's entry is written to the crash file of the
// settings folder and the process ends at once, saving nothing that may be damaged. The next
// start moves the entry into the list of run-time errors and shows it (TakeCrashFile).

#include <string>
#include <string_view>

#include <windows.h>

#include "data/Error.h"

namespace kestrel {

// Installs the process's unhandled-fault filter, writing to `crashFile`.
void InstallCrashFilter(std::string crashFile);

// The fault's text: its code, name and the module and offset where it happened.
std::string CrashFaultText(const EXCEPTION_RECORD& record);
// The calling thread's stack, one frame a line as module and offset ("Kestrel.exe+0x1a2b").
std::string CrashStack(int skipFrames);
// Writes the entry with the system's own calls (the heap may be damaged by the fault).
[[nodiscard]] data::Status WriteCrashFile(std::string_view crashFile, std::string_view entry);

}  // namespace kestrel
