#pragma once
// Checks at 144 DPI run in a child process of the test executable: a Windows session's DPI is
// read when a process starts. The parent sets LogPixels to 144, starts the child on one test and
// puts the old value back as soon as the child has made its first window, so the other tests see
// the old DPI again.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win/handles.h"

namespace gui::testing {

inline constexpr wchar_t kDpiChildVariable[] = L"KESTREL_DPI_CHILD";
inline constexpr wchar_t kDpiChildStarted[] = L"KestrelDpiChildStarted";

// Whether this process is such a child.
inline bool InDpiChild() {
    return ::GetEnvironmentVariableW(kDpiChildVariable, nullptr, 0) != 0;
}

// Called by the child once its toolkit has read the DPI.
inline void TellDpiChildStarted() {
    win::KernelHandle started(::OpenEventW(EVENT_MODIFY_STATE, FALSE, kDpiChildStarted));
    if (started) ::SetEvent(started.get());
}

// Gives an environment variable of this process a value (none: removed) while it lives, and puts
// the old one back after.
class ScopedEnvironmentVariable {
  public:
    ScopedEnvironmentVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
        if (size != 0) {
            old_.resize(size);
            old_.resize(::GetEnvironmentVariableW(name, old_.data(), size));
            present_ = true;
        }
        ::SetEnvironmentVariableW(name, value);
    }
    ~ScopedEnvironmentVariable() {
        ::SetEnvironmentVariableW(name_, present_ ? old_.c_str() : nullptr);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  private:
    const wchar_t* name_;
    std::wstring old_;
    bool present_ = false;
};

// The session's DPI set to 144 while it lives, or until Restore(): a process started meanwhile
// reads 144 when it starts and keeps it. The old value is put back after.
class ScopedLogPixels144 {
  public:
    ScopedLogPixels144() {
        DWORD size = sizeof old_;
        present_ = ::RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                                  &old_, &size) == ERROR_SUCCESS;
        DWORD dpi = 144;
        ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
    }
    ~ScopedLogPixels144() { Restore(); }
    ScopedLogPixels144(const ScopedLogPixels144&) = delete;
    ScopedLogPixels144& operator=(const ScopedLogPixels144&) = delete;

    void Restore() {
        if (restored_) return;
        restored_ = true;
        if (present_)
            ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &old_, sizeof old_);
        else
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }

  private:
    static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
    DWORD old_ = 0;
    bool present_ = false;
    bool restored_ = false;
};

// Runs the test `name` ("GuiTest.DpiChild") in a child at 144 DPI and expects it to pass.
inline void ExpectPassesAt144Dpi(const wchar_t* name) {
    win::KernelHandle started(::CreateEventW(nullptr, TRUE, FALSE, kDpiChildStarted));
    ScopedLogPixels144 dpi;

    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = std::wstring(L"\"") + exe + L"\" --gtest_filter=" + name;
    // The child runs its one test whatever share of the tests this process runs: inheriting the
    // share, it would run nothing in every share but the first and end as if it had passed.
    const ScopedEnvironmentVariable shares(L"GTEST_TOTAL_SHARDS", nullptr);
    const ScopedEnvironmentVariable share(L"GTEST_SHARD_INDEX", nullptr);
    ::SetEnvironmentVariableW(kDpiChildVariable, L"1");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    BOOL ok = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi);
    ::SetEnvironmentVariableW(kDpiChildVariable, nullptr);
    ASSERT_TRUE(ok);
    win::KernelHandle process(pi.hProcess), thread(pi.hThread);
    HANDLE waits[] = {started.get(), process.get()};
    ::WaitForMultipleObjects(2, waits, FALSE, 60000);
    dpi.Restore();
    ASSERT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u) << "the checks at 144 DPI failed in the child process";
    // A child that ran no test ends as one that passed: it must have reached its checks.
    EXPECT_EQ(::WaitForSingleObject(started.get(), 0), WAIT_OBJECT_0)
        << "the child process never started its checks";
}

}  // namespace gui::testing
