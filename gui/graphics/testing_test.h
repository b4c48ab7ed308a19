#pragma once
// Shared pieces of the drawing tests: the GUI thread fixed and a temporary folder.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "data/result_test.h"
#include "win/assert.h"

namespace gui::testing {

inline std::string TempFolder() {
    wchar_t buffer[MAX_PATH];
    ::GetTempPathW(MAX_PATH, buffer);
    std::wstring path =
        std::wstring(buffer) + L"kestrel-gui-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(path.c_str(), nullptr);
    int n = ::WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(n - 1, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, result.data(), n, nullptr, nullptr);
    return result;
}

// A measured span in milliseconds, as the benchmarks print it.
inline double Milliseconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// A window or object the test makes and needs: a failure to make it ends the test with the error
// instead of crashing the test run.
template <class T>
T MustNew(data::Result<T> made) {
    return data::testing::Must(std::move(made));
}

// Drawing needs no window, only the thread that owns the user interface.
class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override { win::CheckMessageThread(); }
};

}  // namespace gui::testing
