// The entry of every Windows test program: GoogleTest's own, with a watchdog beside it. Under Wine
// a test that hangs otherwise shows only as its whole program's time-out, with nothing that says
// which test stood still or where. A test that runs past its limit is named, the process's
// windows (a box nobody answers shows there) and every thread's stack (module and offset, which
// scripts/test turns into function names) are printed, and the program ends with exit code 3.
// The limit is KESTREL_TEST_WATCHDOG_SECONDS, 120 s unless set.

#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "win/moduleaddress.h"

namespace {

constexpr int kDefaultLimitSeconds = 120;
constexpr int kMostFrames = 48;

// Walks a stopped thread's stack from its context by the modules' unwind tables.
void PrintStack(CONTEXT context) {
    for (int frame = 0; frame < kMostFrames && context.Rip != 0; ++frame) {
        std::fprintf(stderr, "    #%d ", frame);
        std::fprintf(stderr, "%s\n",
                     win::ModuleOffset(reinterpret_cast<const void*>(context.Rip)).text);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = ::RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (function == nullptr) {
            // A leaf function: the return address is on top of the stack.
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context,
                           &handlerData, &establisher, nullptr);
    }
}

void PrintThreads() {
    const DWORD self = ::GetCurrentThreadId();
    const DWORD process = ::GetCurrentProcessId();
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more;
         more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
        HANDLE thread =
            ::OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION,
                         FALSE, entry.th32ThreadID);
        if (thread == nullptr) continue;
        // The thread runs again before its stack is read and printed: a stopped thread may hold
        // the locks that printing takes. A hung thread's stack stands still meanwhile.
        CONTEXT context{};
        context.ContextFlags = CONTEXT_FULL;
        bool read = false;
        if (::SuspendThread(thread) != static_cast<DWORD>(-1)) {
            read = ::GetThreadContext(thread, &context) != 0;
            ::ResumeThread(thread);
        }
        ::CloseHandle(thread);
        std::fprintf(stderr, "  thread %lu%s\n", entry.th32ThreadID,
                     read ? "" : " (its context could not be read)");
        if (read) PrintStack(context);
        std::fflush(stderr);
    }
    ::CloseHandle(snapshot);
}

// A window's text without a message to it: its thread may be the one that hangs.
std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    ::InternalGetWindowText(window, text, 256);
    return text;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    const std::wstring text = TextOf(child);
    if (!text.empty()) std::fprintf(stderr, "      \"%ls\"\n", text.c_str());
    return TRUE;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
    DWORD owner = 0;
    const DWORD thread = ::GetWindowThreadProcessId(window, &owner);
    if (owner != ::GetCurrentProcessId()) return TRUE;
    wchar_t className[128] = {};
    ::GetClassNameW(window, className, 128);
    std::fprintf(stderr, "  window %p of thread %lu, class %ls, \"%ls\"%s%s\n",
                 static_cast<void*>(window), thread, className, TextOf(window).c_str(),
                 ::IsWindowVisible(window) ? ", visible" : "",
                 ::IsWindowEnabled(window) ? "" : ", disabled");
    // A dialog's texts say what it asks.
    if (std::wstring(className) == L"#32770") ::EnumChildWindows(window, PrintChild, 0);
    return TRUE;
}

class Watchdog final : public testing::EmptyTestEventListener {
  public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void OnTestStart(const testing::TestInfo& test) override {
        {
            std::lock_guard lock(mutex_);
            current_ = std::string(test.test_suite_name()) + "." + test.name();
            deadline_ = std::chrono::steady_clock::now() + limit_;
        }
        changed_.notify_all();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        {
            std::lock_guard lock(mutex_);
            current_.clear();
        }
        changed_.notify_all();
    }

  private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (current_.empty()) {
                changed_.wait(lock);
                continue;
            }
            const std::string test = current_;
            const auto deadline = deadline_;
            if (changed_.wait_until(lock, deadline, [&] {
                    return stopping_ || current_ != test || deadline_ != deadline;
                })) {
                continue;
            }
            std::fprintf(stderr, "\n[ WATCHDOG ] %s has run for %lld s: the program ends here.\n",
                         test.c_str(), static_cast<long long>(limit_.count()));
            std::fprintf(stderr, "[ WATCHDOG ] the process's windows:\n");
            ::EnumWindows(PrintWindow, 0);
            std::fprintf(stderr, "[ WATCHDOG ] the process's threads:\n");
            std::fflush(stderr);
            PrintThreads();
            std::fprintf(stderr, "[ WATCHDOG ] end\n");
            std::fflush(stderr);
            std::fflush(stdout);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string current_;
    std::chrono::steady_clock::time_point deadline_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

std::chrono::seconds WatchdogLimit() {
    const char* set = std::getenv("KESTREL_TEST_WATCHDOG_SECONDS");
    const int seconds = set != nullptr ? std::atoi(set) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : kDefaultLimitSeconds);
}

}  // namespace

// A fault no one handles: the faulting thread's stack is printed and the program ends with exit
// code 3, where Wine would start its debugger, which waits for a terminal that never answers.
LONG WINAPI PrintFault(EXCEPTION_POINTERS* pointers) {
    if (pointers && pointers->ExceptionRecord && pointers->ContextRecord) {
        std::fprintf(stderr, "[ FAULT    ] exception 0x%08lx in thread %lu:\n",
                     static_cast<unsigned long>(pointers->ExceptionRecord->ExceptionCode),
                     static_cast<unsigned long>(::GetCurrentThreadId()));
        PrintStack(*pointers->ContextRecord);
        std::fflush(stderr);
    }
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

int main(int argc, char** argv) {
    ::SetUnhandledExceptionFilter(PrintFault);
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest owns its listeners; the watchdog must outlive every test, so it stays ours and
    // leaves the list before it ends.
    Watchdog watchdog(WatchdogLimit());
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append(&watchdog);
    const int result = RUN_ALL_TESTS();
    listeners.Release(&watchdog);
    return result;
}
