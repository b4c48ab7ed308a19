#pragma once
// The user interface lives on one thread. The first CheckMessageThread fixes it (the program's
// toolkit set-up calls it before any window exists); later calls from other threads stop the
// program with a fault when assertions are on (debug mode). The thread and the switch are data's
// (data::GuiThreadId, data::UseAssert), shared with the utility library.

#include <atomic>

namespace win {

// Turns the GUI-thread assertion on. Set once, before the GUI thread is recorded.
void SetUseAssert(bool on);
bool UseAssert();

// Records the GUI thread on its first call; afterwards asserts that the caller is that thread.
void CheckMessageThread();

// True when the calling thread is the recorded GUI thread; false on every thread before the first
// CheckMessageThread.
bool IsMessageThread();

// Test hook: forgets the recorded GUI thread.
void ResetMessageThreadForTest();

}  // namespace win
