#pragma once
// Names a code address the way a crash report or a hung test's stack shows it: the module's file
// name and the offset into it, which addr2line turns into a function and a line.

namespace win {

struct ModuleAddress {
    // "Kestrel.exe+0x1a2b" for an address inside a loaded module, else the bare address "0x…".
    char text[320];
};

// Allocates nothing, so it may run while other threads are stopped holding the heap's lock (a
// watchdog printing their stacks) or from an exception filter.
ModuleAddress ModuleOffset(const void* address);

}  // namespace win
