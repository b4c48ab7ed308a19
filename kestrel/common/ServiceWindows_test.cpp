// The stand-in browser, built into these tests from the toolkit's own test sources.
#include "gui/webview/fakebrowser_test.cpp"

#include "kestrel/common/ServiceWindows_test.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "kestrel/common/core/Settings.h"
#include "win/win.h"

namespace kestrel::testing {

namespace {

struct Step {
    std::string name;
    std::function<void(gui::FormBase&)> run;
    ULONGLONG deadline = 0;
};

std::deque<Step>& Steps() {
    static std::deque<Step> steps;
    return steps;
}

// Zero while no timer runs; otherwise the id SetTimer gave, which KillTimer needs since no window
// owns the timer.
UINT_PTR stepTimer = 0;

// Called from the message loop, including that of a modal form, which is how a step gets its turn
// while the form's Run blocks the test. Each tick looks at the front step alone, and runs it when
// the current form has its name and has started.
void CALLBACK OnStepTimer(HWND, UINT, UINT_PTR, DWORD) {
    auto& steps = Steps();
    if (steps.empty()) {
        ::KillTimer(nullptr, stepTimer);
        stepTimer = 0;
        return;
    }
    gui::FormBase* form = gui::CurrentForm();
    Step& next = steps.front();
    if (form && form->Name() == next.name && form->Started()) {
        // Moved out and popped first: the step may open another modal form, whose loop calls this
        // function again and must find the next step in front.
        Step step = std::move(next);
        steps.pop_front();
        // Read before the step, which may close and destroy the form.
        HWND handle = form->Handle();
        step.run(*form);
        // A step that stopped at a failed assertion left its form running: closed, as after a
        // step that never ran, so that the test ends instead of waiting for the watchdog.
        if (::testing::Test::HasFatalFailure() && ::IsWindow(handle)) {
            steps.clear();
            ::PostMessageW(handle, WM_CLOSE, 0, 0);
        }
        return;
    }
    // The time counts from WhenFormRuns, not from the step's turn: of two steps queued together,
    // the second has 5 s left if the first took 15 s.
    if (::GetTickCount64() > next.deadline) {
        ADD_FAILURE() << "no form \"" << next.name << "\" ran";
        steps.clear();
        if (form && form->Handle()) ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    }
}

}  // namespace

namespace {

HWND Find(HWND parent, std::wstring_view className, std::optional<std::string_view> text) {
    struct Search {
        std::wstring className;
        std::optional<std::string> text;
        HWND found = nullptr;
    } search{std::wstring(className), text ? std::optional<std::string>(*text) : std::nullopt};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t name[64] = L"";
            ::GetClassNameW(child, name, 64);
            if ((s.className.empty() || _wcsicmp(name, s.className.c_str()) == 0) &&
                (!s.text || gui::WindowText(child) == *s.text)) {
                s.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

// An empty text matches a window whose text is empty, not any window as in FindChildOfClass.
HWND FindChild(HWND parent, std::wstring_view className, std::string_view text) {
    return Find(parent, className, text);
}

HWND FindChildOfClass(HWND parent, std::wstring_view className) {
    return Find(parent, className, std::nullopt);
}

// Sent, not posted: the call returns after the click handler has, so a step for a modal form that
// the click opens must be queued beforehand.
void Click(HWND button) {
    ::SendMessageW(button, BM_CLICK, 0, 0);
}

// A missing button ends just this function; inside a step, OnStepTimer then sees the fatal failure
// and closes the form.
void ClickButton(gui::FormBase& form, std::string_view text) {
    HWND button = FindChild(form.Handle(), L"Button", text);
    ASSERT_NE(button, nullptr) << "no button " << text;
    Click(button);
}

void TypeText(HWND edit, std::string_view text) {
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win::Wide(text).c_str()));
}

void WhenFormRuns(std::string name, std::function<void(gui::FormBase&)> step) {
    Steps().push_back({std::move(name), std::move(step), ::GetTickCount64() + 20000});
    if (!stepTimer) stepTimer = ::SetTimer(nullptr, 0, 20, OnStepTimer);
}

// An empty queue also follows a timeout or a step's fatal failure, which fail the test by
// themselves.
bool AllStepsRan() {
    return Steps().empty();
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
    return gui::testing::PumpUntil(done, static_cast<ULONGLONG>(ms));
}

void PumpFor(int ms) {
    (void)PumpUntil([] { return false; }, ms);
}

WindowServices ServiceWindowTest::Services() {
    return {kestrelSettings(), *asker_};
}

void ServiceWindowTest::SetUp() {
    GuiTest::SetUp();
    SetPsMain(ProgramState::Running);
    scopedAsker_ = std::make_unique<ScopedAsker>(asker_);
    // This hook and the view starter below capture the fixture, so TearDown has to put the
    // previous ones back before it is destroyed.
    previousFactory_ = SetWebBrowserFactory([this]() -> data::Result<win::ComPtr<IOleObject>> {
        browsers_.push_back(gui::testing::FakeBrowser::New());
        return browsers_.back()->AsOleObject();
    });
    previousStarter_ = SetViewTabStarter(
        [this](const ViewCommand& command, std::string_view title, std::string_view file) {
            started_.push_back({command, std::string(title), std::string(file)});
        });
    previousProgramDir_ = ProgramDir();
    SetProgramDir(folder_ / "Kestrel.exe");
    std::filesystem::create_directories(folder_.Path() / "Resource" / "help");
}

void ServiceWindowTest::TearDown() {
    Steps().clear();
    // SetProgramDir is given the path of a program file while ProgramDir gives the folder, so a
    // file name is appended again.
    SetProgramDir(previousProgramDir_.empty() ? "" : previousProgramDir_ + "\\Kestrel.exe");
    (void)SetViewTabStarter(std::move(previousStarter_));
    (void)SetWebBrowserFactory(std::move(previousFactory_));
    scopedAsker_.reset();
    SetPsMain(ProgramState::Starting);
    GuiTest::TearDown();
}

std::string ServiceWindowTest::WriteProgramFile(std::string_view relative,
                                                std::string_view content) {
    const std::filesystem::path path = folder_.Path() / std::filesystem::path(relative);
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned; binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.lexically_normal().make_preferred().string();
}

}  // namespace kestrel::testing
