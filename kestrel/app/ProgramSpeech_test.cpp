// Kestrel.exe as a user starts it: a second start while it runs. What it says through the real
// speech library into the tests' recording voice at a first start and its close:
// FirstStart_test.cpp; its silence with speech stopped: SettingsFileStart_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

using testing::RegisteredRecordingVoice;

// Regression: a second start while the program ran showed nothing and stayed as an invisible
// process, waiting on a task of its start. It asks whether to go on and, answered No, ends at once.
TEST(KestrelStart, ASecondStartAsksAndEndsWithinTwoSecondsOfTheAnswer) {
    RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    std::unique_ptr<StartedKestrel> first = StartKestrel();
    ASSERT_TRUE(first);
    HWND main = first->WaitForWindow(L"QVN Kestrel");
    ASSERT_TRUE(main) << "the first start showed no main window";
    std::unique_ptr<StartedKestrel> second = StartKestrel();
    ASSERT_TRUE(second);
    HWND question = second->WaitForWindow(L"Confirmation required");
    ASSERT_TRUE(question) << "the second start asked nothing";
    ::PostMessageW(question, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(second->EndsWithin(2000, 1)) << "the second start still runs 2 s after the answer";
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(first->EndsWithin(120'000, 0));
    voice.Forget(first->id);
    voice.Forget(second->id);
}

}  // namespace
}  // namespace kestrel
