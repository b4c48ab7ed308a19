#include "kestrel/shell/ThrownStacks.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "kestrel/shell/CrashFile.h"
#include "kestrel/shell/core/RunTimeError.h"

namespace kestrel {
namespace {

// The code g++'s runtime raises a throw with ("GCC" and type 0, the throw itself; the types
// above it are the unwinding phases).
constexpr DWORD kGccThrow = 0x20474343;

// Plain characters: a thread-local object with a destructor is destroyed at the thread's end
// after MinGW's thread storage may already be freed.
struct ThrownStackText {
    char text[8192];
    std::size_t size;
};
thread_local ThrownStackText lastThrownStack{};

LONG WINAPI KeepThrownStack(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    if (!record || record->ExceptionCode != kGccThrow) return EXCEPTION_CONTINUE_SEARCH;
    lastThrownStack.size = 0;
    try {
        const std::string stack = CrashStack(1);
        lastThrownStack.size = std::min(stack.size(), sizeof lastThrownStack.text);
        std::memcpy(lastThrownStack.text, stack.data(), lastThrownStack.size);
    } catch (...) {
        // no memory for the text: the fault is recorded without it
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void RecordThrownStacks() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        ::AddVectoredExceptionHandler(1, KeepThrownStack);
        SetThrownStackSource(ThrownStackOfThisThread);
    });
}

std::string ThrownStackOfThisThread() {
    return std::string(lastThrownStack.text, lastThrownStack.size);
}

}  // namespace kestrel
