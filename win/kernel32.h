#pragma once
// Run-time binding of the few system procedures that older Windows versions lack. Each is looked up
// by name in a library loaded from the system directory only, on its first call; a successful
// lookup is kept, a failed one is tried again at the next call.

#include <windows.h>

#include <atomic>
#include <mutex>

namespace win {

class OptionalProc {
  public:
    OptionalProc(const wchar_t* library, const char* name) : library_(library), name_(name) {}

    // The procedure's address, or null when the system does not export it.
    template <class F>
    F Get() {
        return reinterpret_cast<F>(Address());
    }

  private:
    void* Address();

    const wchar_t* library_;
    const char* name_;
    std::atomic<void*> address_{nullptr};
    std::mutex mutex_;
};

}  // namespace win
