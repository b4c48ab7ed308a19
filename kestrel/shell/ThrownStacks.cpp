#include "kestrel/shell/ThrownStacks.h"

#include <windows.h>

#include <mutex>

#include "kestrel/shell/CrashFile.h"
#include "kestrel/shell/core/RunTimeError.h"

namespace kestrel {
namespace {

// The code g++'s runtime raises a throw with ("GCC" and type 0, the throw itself; the types
// above it are the unwinding phases).
constexpr DWORD kGccThrow = 0x20474343;

thread_local std::string lastThrownStack;

LONG WINAPI KeepThrownStack(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    if (!record || record->ExceptionCode != kGccThrow) return EXCEPTION_CONTINUE_SEARCH;
    try {
        lastThrownStack = CrashStack(1);
    } catch (...) {
        lastThrownStack.clear();  // no memory for the text: the fault is recorded without it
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
    return lastThrownStack;
}

}  // namespace kestrel
