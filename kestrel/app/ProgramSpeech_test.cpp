// Kestrel.exe as a user starts it, speaking through the real speech library into the tests'
// recording voice: what it says at start-up and at a close, its silence with speech stopped, and
// a second start while it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "data/Path.h"
#include "data/Utf.h"
#include "gui/core/inifilesettings.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"
#include "win/handles.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::BesideThisProgram;
using testing::RegisteredRecordingVoice;

// The prefix's settings folder of Kestrel.exe, emptied for the test; what was there is put back
// afterwards.
class PrivateSettingsFolder {
  public:
    PrivateSettingsFolder() {
        auto appData = gui::AppDataPath();
        EXPECT_TRUE(appData.has_value());
        paths_ = MakeProgramPaths(appData ? *appData : std::string());
        folder_ = fs::path(data::Wide(paths_.SettingsDir));
        kept_ = folder_;
        kept_ += L".kept-by-tests";
        std::error_code ignored;
        fs::remove_all(kept_, ignored);
        if (fs::exists(folder_)) fs::rename(folder_, kept_);
        fs::create_directories(folder_);
    }
    ~PrivateSettingsFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        if (fs::exists(kept_)) fs::rename(kept_, folder_, ignored);
    }
    PrivateSettingsFolder(const PrivateSettingsFolder&) = delete;
    PrivateSettingsFolder& operator=(const PrivateSettingsFolder&) = delete;

    // Writes a settings file of the defaults with the speech switches given.
    void WriteSettings(const SpeechSettings& speech) {
        std::unique_ptr<KestrelSettings> record = NewKestrelSettings();
        record->Speech = speech;
        const std::string previousName = SettingsFileName();
        SetSettingsFileName(paths_.SettingsFile);
        EXPECT_TRUE(record->Save().has_value());
        SetSettingsFileName(previousName);
    }

  private:
    ProgramPaths paths_;
    fs::path folder_, kept_;
};

struct FoundWindow {
    DWORD process = 0;
    std::wstring_view title;  // the beginning of the title
    HWND window = nullptr;
};

BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<FoundWindow*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t title[256] = {};
    ::GetWindowTextW(window, title, 256);
    if (process == found->process && ::IsWindowVisible(window) &&
        std::wstring_view(title).starts_with(found->title)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// A started Kestrel.exe, ended by force when a test leaves it running.
struct StartedKestrel {
    win::KernelHandle process, thread;
    DWORD id = 0;
    ~StartedKestrel() {
        if (process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process.get(), 1);
            ::WaitForSingleObject(process.get(), INFINITE);
        }
    }
    // The process's visible window whose title begins so, once shown; null when the process
    // ended first or after two minutes (generous: the program shares the machine with builds).
    HWND WaitForWindow(std::wstring_view title) const {
        FoundWindow found{id, title, nullptr};
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!found.window && std::chrono::steady_clock::now() < end &&
               ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
            ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&found));
            if (!found.window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return found.window;
    }
    // Whether the process ended within the time, and with that exit code.
    bool EndsWithin(DWORD milliseconds, DWORD exitCode) const {
        if (::WaitForSingleObject(process.get(), milliseconds) != WAIT_OBJECT_0) return false;
        DWORD code = 0;
        ::GetExitCodeProcess(process.get(), &code);
        EXPECT_EQ(code, exitCode);
        return true;
    }
};

std::unique_ptr<StartedKestrel> StartKestrel() {
    std::wstring command = L"\"" + data::Wide(BesideThisProgram("Kestrel.exe")) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &started)) {
        ADD_FAILURE() << "Kestrel.exe did not start: " << ::GetLastError();
        return nullptr;
    }
    auto kestrel = std::make_unique<StartedKestrel>();
    kestrel->process.reset(started.hProcess);
    kestrel->thread.reset(started.hThread);
    kestrel->id = started.dwProcessId;
    return kestrel;
}

// Starts Kestrel.exe from beside the tests, waits for its main window and closes it as the user
// does; returns the process id, 0 when a step failed.
DWORD RunKestrelAndClose() {
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel();
    if (!kestrel) return 0;
    HWND window = kestrel->WaitForWindow(L"QVN Kestrel");
    if (!window) {
        ADD_FAILURE() << "Kestrel.exe showed no main window";
        return 0;
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    if (!kestrel->EndsWithin(120'000, 0)) {
        ADD_FAILURE() << "Kestrel.exe did not end after its close";
        return 0;
    }
    return kestrel->id;
}

TEST(KestrelSpeech, SaysStartingFirstAndStoppingThenStoppedAtAClose) {
    RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;  // no settings file: the defaults, speech assist on
    const DWORD process = RunKestrelAndClose();
    ASSERT_NE(process, 0u);
    const std::vector<std::string> spoken = voice.Spoken(process);
    voice.Forget(process);
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken.front(), "Starting");
    EXPECT_EQ(std::vector<std::string>(spoken.end() - 2, spoken.end()),
              (std::vector<std::string>{"Stopping", "Stopped"}));
}

TEST(KestrelSpeech, SaysNothingAfterTheSettingsLoadWithSpeechStopped) {
    RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    SpeechSettings speech;
    speech.Assist = true;
    speech.Stopped = true;
    settings.WriteSettings(speech);
    const DWORD process = RunKestrelAndClose();
    ASSERT_NE(process, 0u);
    const std::vector<std::string> spoken = voice.Spoken(process);
    voice.Forget(process);
    // Before the settings load the greeting reads the defaults: "Starting" may still be heard.
    for (const std::string& text : spoken) {
        EXPECT_EQ(text, "Starting");
    }
    EXPECT_LE(spoken.size(), 1u);
}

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
