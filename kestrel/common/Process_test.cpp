/*
 * Checks how programs are started, how their output lines are collected and how running processes
 * are found. Many of the tests run a small helper program whose first parameter picks what it
 * does, such as echoing its parameters, printing lines, sleeping or opening a window. Several also
 * capture the log, to see what it tells and what it must keep to itself. The tests that depend on
 * the number of running helpers share a fixture, which waits for stray copies first and ends its
 * own sleeping copy afterwards. A benchmark, disabled by default, compares collecting the output
 * with running the helper alone.
 */
#include "kestrel/common/Process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/Log.h"
#include "data/Path.h"
#include "data/ToolBox.h"
#include "kestrel/common/ChildWindows.h"
#include "kestrel/common/TestHelperProgram_test.h"
#include "win/win.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;

std::string Helper() {
    return TestHelperProgram();
}

TEST(CaptureCommand, CollectsTheOutputLinesOfASystemTool) {
    EXPECT_EQ(CaptureCommand({}, "cmd.exe", {"/c", "echo", "hi"}), (data::Strings{"hi"}));
}

TEST(CaptureCommand, ArgumentsArriveWhole) {
    // These strings are hard to carry through a Windows command line: blanks, inner quotes,
    // trailing backslashes, an empty argument, letters outside ASCII and the shell's & and |. In
    // the fifth the blank calls for quotes, so its last backslash must be doubled, or it would
    // escape the closing quote.
    const std::vector<std::string> arguments = {"a b",     R"(c"d)",  R"(e\)", "",
                                                R"(f g\)", R"(h\"i)", "été",   "x&y|z"};
    std::vector<std::string> params = {"args"};
    // The helper's "args" mode prints the parameters after it one to a line, so the collected
    // lines must equal this list.
    params.insert(params.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(CaptureCommand({}, Helper(), params), data::Strings(arguments));
}

TEST(CaptureCommand, TheCaptureTestChoosesLines) {
    data::LogCapture log;
    // The helper prints five lines here, but a test that refuses each of them leaves an empty
    // result.
    EXPECT_EQ(CaptureCommand([](std::string_view) { return false; }, Helper(), {"lines", "5"}),
              data::Strings{});
    // The count covers the mode word too: "lines" and "5" make 2.
    EXPECT_TRUE(log.Contains("@ kestrel_common_test_helper.exe 2 parameters"));
    EXPECT_EQ(CaptureCommand([](std::string_view line) { return line.find('3') != line.npos; },
                             Helper(), {"lines", "5"}),
              data::Strings{"line 3 of the helper's output"});
}

TEST(CaptureCommand, ALineLongerThan64KiBEndsTheCollectingAndTheToolStillEnds) {
    // The overlong line is dropped whole, not cut at the limit, while the line collected before it
    // is kept.
    EXPECT_EQ(CaptureCommand({}, Helper(), {"longline"}), data::Strings{"before"});
}

TEST(CaptureCommand, TheLogHoldsNeitherParametersNorOutput) {
    data::LogCapture log;
    // The helper echoes its parameters, so both strings pass through as parameters and again as
    // output, and one search of the log covers both ways.
    const auto lines = CaptureCommand({}, Helper(), {"args", "secret-parameter", "private.txt"});
    EXPECT_EQ(lines, (data::Strings{"secret-parameter", "private.txt"}));
    for (const auto& message : log.Messages()) {
        EXPECT_EQ(message.find("secret"), std::string::npos) << message;
        EXPECT_EQ(message.find("private"), std::string::npos) << message;
    }
    EXPECT_TRUE(log.Contains("@ kestrel_common_test_helper.exe 2 lines"));
}

TEST(CaptureCommand, ProgramsAreNeverTakenFromTheWorkingFolder) {
    // The extension comes without its dot, so the dot is put back to get the file name.
    const auto parts = data::SplitPath(Helper());
    const std::string name = parts.Name + "." + parts.Extension;
    // The helper lies in the working folder, but a bare name is not looked up there, nor is a
    // relative path.
    EXPECT_EQ(ResolveProgramPath("cmd.exe").empty(), false);
    EXPECT_EQ(
        CaptureCommand({}, "kestrel_common_test_helper_missing.exe", {"args", "x"}, parts.Folder),
        data::Strings{});
    // The helper does exist in this folder, so the empty result comes from refusing the relative
    // path, not from a missing file.
    EXPECT_EQ(CaptureCommand({}, ".\\" + name, {"args", "x"}, parts.Folder), data::Strings{});
    EXPECT_EQ(ResolveProgramPath(".\\" + name), "");
}

TEST(CaptureCommand, ANonZeroExitStillGivesTheLines) {
    // The & is joined to the x because echo would also print a blank standing before it. The shell
    // sees two commands, "echo x" and "exit 3", and so ends with code 3.
    EXPECT_EQ(CaptureCommand({}, "cmd.exe", {"/c", "echo", "x&", "exit", "3"}), data::Strings{"x"});
}

TEST(RunViewCommand, StartsProgramsAndRefusesWhatCantBeStarted) {
    EXPECT_TRUE(RunViewCommand(ViewCommand{"", Helper(), {"exit", "0"}}));
    EXPECT_FALSE(RunViewCommand(ViewCommand{"", "no-such-program.exe", {}}));
    EXPECT_FALSE(RunViewCommand(ViewCommand{"open", "", {}}));
}

TEST(ListProcess, ListsThisProcess) {
    auto self = FindProcess(::GetCurrentProcessId());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->exe, "kestrel_common_tests.exe");
}

// Keeps the sleeping helper as a member, so that it is ended even when an assertion leaves the
// test early.
class SecondCopyTest : public ::testing::Test {
  protected:
    // Helpers that earlier tests started without waiting (a view command's) must be gone first:
    // the check counts every running copy.
    void SetUp() override {
        const auto helpersRunning = [] {
            auto processes = ListProcess();
            // A failed listing counts as "still running": the wait goes on instead of passing
            // without knowing.
            if (!processes) return true;
            for (const auto& process : *processes)
                if (process.exe == "kestrel_common_test_helper.exe") return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (helpersRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        // The loop also ends at the deadline, so the state is asked once more; a failure here
        // skips the test's body.
        ASSERT_FALSE(helpersRunning()) << "a helper of an earlier test is still running";
    }
    void TearDown() override {
        // Empty when the test ended before its sleeper was started. TerminateProcess returns
        // before the process is gone, hence the wait: a later test would still count the copy.
        if (sleeper_.process) {
            ::TerminateProcess(sleeper_.process, 0);
            (void)sleeper_.Wait();
        }
    }
    StartedProgram sleeper_;
};

TEST_F(SecondCopyTest, ASecondCopyAsksAndNoEndsIt) {
    // Run before the sleeper starts, this is the case with no other copy; the same call below must
    // then end differently.
    EXPECT_EQ(CaptureCommand({}, Helper(), {"single"}), data::Strings{"going on"});
    auto sleeper = StartProgram(Helper(), {"sleep", "60000"});
    ASSERT_TRUE(sleeper) << sleeper.error().Text();
    sleeper_ = std::move(*sleeper);
    EXPECT_EQ(CaptureCommand({}, Helper(), {"single"}), data::Strings{"exe already running"});
}

TEST_F(SecondCopyTest, TheCommandLineOfAnotherProcessIsReadAndCachedByItsStart) {
    auto sleeper = StartProgram(Helper(), {"sleep", "60000", "a b"});
    ASSERT_TRUE(sleeper) << sleeper.error().Text();
    sleeper_ = std::move(*sleeper);
    data::LogCapture log;
    const std::string line = ProcessCommandLine(sleeper_.pid);
    // The search starts at the file name, since the folder differs between machines. The quote
    // after .exe closes the quoted program path, and "a b" must have kept its quotes.
    EXPECT_NE(line.find("kestrel_common_test_helper.exe\" sleep 60000 \"a b\""), std::string::npos)
        << line;
    EXPECT_EQ(ProcessCommandLine(sleeper_.pid), line);
    for (const auto& message : log.Messages())
        EXPECT_EQ(message.find("60000"), std::string::npos) << message;
}

TEST(ChildWindowAdopter, AChildThatOpensItsWindowLateIsAdoptedOnce) {
    std::mutex lock;
    std::vector<std::uint32_t> adopted;
    // Declared after the lock and the list, so it is destroyed before them: its callback uses
    // both.
    ChildWindowAdopter adopter(
        [&](const Process& child, HWND) {
            std::lock_guard guard(lock);
            adopted.push_back(child.pid);
        },
        {}, 1s);
    // The window opens after 3 s, so passes one second apart find the child without a window first
    // and must look at it again.
    auto child = StartProgram(Helper(), {"window", "3000", "6000"});
    ASSERT_TRUE(child) << child.error().Text();
    EXPECT_TRUE(data::WaitUntil(
        "adopted",
        [&] {
            std::lock_guard guard(lock);
            return !adopted.empty();
        },
        {}, 50ms, 60s));
    (void)child->Wait();  // the window lives 6 s: several more passes see it
    std::lock_guard guard(lock);
    // The callback adds a pid on each call, so a second adoption would show as a second entry.
    EXPECT_EQ(adopted, std::vector<std::uint32_t>{child->pid});
}

// The helper printing 100,000 lines with its output to NUL, in milliseconds.
double HelperAloneMilliseconds() {
    // The child can use the handle only if the handle is inheritable, as set here, and
    // CreateProcessW is told to inherit handles.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    // CreateProcessW may write into the command line, so it gets a buffer of its own, not a
    // literal. The quotes keep a path with blanks in one piece.
    std::wstring line = win::Wide("\"" + Helper() + "\" lines 100000");
    PROCESS_INFORMATION info{};
    const auto start = std::chrono::steady_clock::now();
    if (!::CreateProcessW(win::Wide(Helper()).c_str(), line.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
        ::CloseHandle(nul);
        // No measured time is negative, so -1 marks a helper that could not be started.
        return -1;
    }
    ::WaitForSingleObject(info.hProcess, INFINITE);
    const auto end = std::chrono::steady_clock::now();
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    ::CloseHandle(nul);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Run with --gtest_also_run_disabled_tests: prints the figures, asserts none of them.
TEST(CaptureCommand, DISABLED_BenchCollecting100000Lines) {
    for (int round = 0; round < 3; ++round) {
        const double alone = HelperAloneMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        const auto lines = CaptureCommand({}, Helper(), {"lines", "100000"});
        const double captured =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // A collection that stopped early would give a time that means nothing, so the count is
        // checked although the times are not.
        EXPECT_EQ(lines.size(), 100000u);
        std::printf(
            "helper alone, output to NUL: %.0f ms; CaptureCommand of its 100,000 lines: "
            "%.0f ms (%.2fx)\n",
            alone, captured, captured / alone);
    }
}

}  // namespace
}  // namespace kestrel
