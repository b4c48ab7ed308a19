#include "win/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace win {
namespace {
std::mutex logMutex;
LogHook& hook() {
    static LogHook h;
    return h;
}
}  // namespace

void SetLogHook(LogHook h) {
    std::lock_guard lock(logMutex);
    hook() = std::move(h);
}

void Log(std::string_view line) {
    std::lock_guard lock(logMutex);
    if (hook()) {
        hook()(line);
        return;
    }
    std::string text(line);
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

}  // namespace win
