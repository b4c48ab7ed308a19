#include "win/assert.h"

#include <windows.h>

#include "data/Error.h"
#include "win/log.h"

namespace win {
namespace {
std::atomic<bool> useAssert{false};
std::atomic<DWORD> messageThreadId{0};
}  // namespace

void SetUseAssert(bool on) {
    useAssert.store(on);
}
bool UseAssert() {
    return useAssert.load();
}

void CheckMessageThread() {
    DWORD current = GetCurrentThreadId();
    DWORD expected = 0;
    if (messageThreadId.compare_exchange_strong(expected, current)) return;
    if (useAssert.load() && expected != current) {
        static constexpr const char* text = "assert failed: win.CheckMessageThread";
        Log(text);
        data::Panic(text);
    }
}

bool IsMessageThread() {
    DWORD id = messageThreadId.load();
    return id != 0 && id == GetCurrentThreadId();
}

void ResetMessageThreadForTest() {
    messageThreadId.store(0);
}

}  // namespace win
