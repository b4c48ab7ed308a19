#include "win/kernel32.h"

namespace win {

void* OptionalProc::Address() {
    if (void* p = address_.load(std::memory_order_acquire)) return p;
    std::lock_guard lock(mutex_);
    if (void* p = address_.load(std::memory_order_relaxed)) return p;
    // Never from the program's folder, the current directory or the search path.
    HMODULE module = ::LoadLibraryExW(library_, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) return nullptr;
    void* p = reinterpret_cast<void*>(::GetProcAddress(module, name_));
    if (p) address_.store(p, std::memory_order_release);
    return p;
}

}  // namespace win
