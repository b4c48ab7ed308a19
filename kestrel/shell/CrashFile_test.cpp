/*
 * Checks the fault text and the stack format directly, then the whole path from a written entry to
 * TakeCrashFile. The last test lets a separate helper program fault, because the filter ends the
 * process it runs in and would take the test program with it.
 */
#include "kestrel/shell/CrashFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/shell/core/RunTimeError.h"

namespace kestrel {
namespace {

// Each wide character is narrowed to one char, which presumes a temp path of ASCII characters.
std::string TempFolder() {
    wchar_t buffer[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, buffer);
    std::wstring wide(buffer);
    return std::string(wide.begin(), wide.end());
}

TEST(CrashFile, AnAccessViolationNamesItsKindAddressAndModule) {
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    // The address of a function linked into the test program, so the module in the text must be
    // the test executable.
    record.ExceptionAddress = reinterpret_cast<void*>(&CrashStack);
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = 1;  // a write
    record.ExceptionInformation[1] = 0x10;
    std::string text = CrashFaultText(record);
    // rfind with position 0 matches at the start only, so this is a prefix check; the offset after
    // "+0x" varies between builds and is left open.
    EXPECT_EQ(text.rfind("Exception 0xC0000005 access violation at kestrel_shell_tests.exe+0x", 0),
              0u)
        << text;
    EXPECT_NE(text.find(" writing 0x10"), std::string::npos) << text;
}

TEST(CrashFile, TheStackNamesModuleAndOffsetPerFrame) {
    std::string stack = CrashStack(0);
    EXPECT_EQ(stack.rfind("kestrel_shell_tests.exe+0x", 0), 0u) << stack;
    EXPECT_NE(stack.find("\r\n"), std::string::npos);
}

TEST(CrashFile, TheNextStartStoresAndShowsTheWrittenEntry) {
    std::string folder = TempFolder();
    std::string file = CrashFileName(folder);
    std::string entry = RunTimeErrorEntry("Exception 0xC0000005 access violation", CrashStack(0));
    ASSERT_TRUE(WriteCrashFile(file, entry));

    auto asker = std::make_shared<ScriptedAsker>();
    std::vector<std::string> stored;
    // The entry must be handed over once, asked about once and its file removed, so that the
    // second call below finds nothing.
    EXPECT_TRUE(TakeCrashFile(
        folder, [&](std::string e) { stored.push_back(std::move(e)); }, *asker));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0].find("access violation"), std::string::npos);
    EXPECT_EQ(asker->Asked().size(), 1u);
    EXPECT_FALSE(data::FileExists(file));
    EXPECT_FALSE(TakeCrashFile(folder, {}, *asker));  // gone: nothing the next time
}

// A real fault in a program of its own: the filter leaves the crash file and ends the process.
TEST(CrashFile, AnAccessViolationLeavesTheCrashFileAndEndsTheProcess) {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring helper(self);
    // The helper is expected in the same folder as the test executable: the name after the last
    // separator is replaced.
    helper = helper.substr(0, helper.find_last_of(L"\\/") + 1) + L"kestrel_shell_crash_helper.exe";
    std::string folder = TempFolder();
    // A crash file from an earlier run could pass for the helper's, so it is deleted before the
    // start.
    std::string file = CrashFileName(folder);
    ::DeleteFileW(std::wstring(file.begin(), file.end()).c_str());

    // Quotes keep paths with spaces in one piece. CreateProcessW may write into its command line,
    // hence a modifiable string and data().
    std::wstring line = L"\"" + helper + L"\" \"" + std::wstring(file.begin(), file.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process));
    ::WaitForSingleObject(process.hProcess, 60000);
    // The wait above ends after 60 seconds at the latest; a helper still running then does not
    // report 3, and the check fails.
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // 3 is the exit code CrashFilter gives to TerminateProcess, so it shows that the filter ran.
    EXPECT_EQ(code, 3u);

    auto asker = std::make_shared<ScriptedAsker>();
    std::vector<std::string> stored;
    ASSERT_TRUE(TakeCrashFile(
        folder, [&](std::string e) { stored.push_back(std::move(e)); }, *asker));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0].find("access violation at kestrel_shell_crash_helper.exe+0x"),
              std::string::npos)
        << stored[0];
    // The helper reads through address 0: the access kind 0 gives "reading" and the address 0
    // gives "0x0".
    EXPECT_NE(stored[0].find(" reading 0x0"), std::string::npos) << stored[0];
}

}  // namespace
}  // namespace kestrel
