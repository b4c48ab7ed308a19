#pragma once
// The stack of a C++ fault, taken where it is thrown: by the time a catch block records the fault,
// the frames that raised it are gone. A vectored exception handler sees each throw first (the
// runtime raises it as a system exception) and keeps the throwing thread's stack, one frame a
// line as module and offset, for ThrownStack (kestrel/shell/core/RunTimeError.h).

#include <string>

namespace kestrel {

// Installs the handler and makes it the source of ThrownStack; once per process, at start-up.
void RecordThrownStacks();

// The calling thread's stack at its newest throw (a rethrow is a throw of its own). Empty before
// the thread's first throw.
std::string ThrownStackOfThisThread();

}  // namespace kestrel
