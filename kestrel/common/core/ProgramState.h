#pragma once
// The program state psMain: a program-wide value that background tasks read to know whether the
// program is starting, running or ending.
// Written by the application shell on the GUI thread; read by any thread without a lock, which
// tolerates a value a moment old.

#include <cstdint>

namespace kestrel {

enum class ProgramState : std::uint8_t {
    Starting = 0,  // from the start until a window has started
    Running = 1,   // a window has started
    Stopping = 3,  // the main window has closed, data not yet saved
    Stopped = 4,   // all data saved
};

ProgramState PsMain();
void SetPsMain(ProgramState state);

// Background loops run while the state is below Stopping.
inline bool ProgramIsEnding() {
    return PsMain() >= ProgramState::Stopping;
}
inline bool IsProgramRunning() {
    return !ProgramIsEnding();
}
// A window runs: pages may be shown.
inline bool IsProgramShowing() {
    return PsMain() == ProgramState::Running;
}

}  // namespace kestrel
