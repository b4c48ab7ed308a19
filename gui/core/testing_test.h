#pragma once
// Shared pieces of the toolkit's tests: start-up, a stacking layout that counts its passes, a
// settings file in a temporary folder, and the look-only tests' message pumps.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/core/application.h"
#include "gui/core/container.h"
#include "gui/core/event.h"
#include "gui/core/form.h"
#include "gui/core/gui.h"
#include "gui/core/inifilesettings.h"
#include "gui/graphics/testing_test.h"

namespace gui::testing {

// Stacks the children top to bottom, each as high as its effective minimum (at least 20 pixels).
class StackLayout : public LayoutBase {
  public:
    int passes = 0;
    gui::LayoutFlags LayoutFlags() const override {
        return static_cast<gui::LayoutFlags>(GrowableHorz | GrowableVert);
    }

  protected:
    std::vector<LayoutResultItem> Compute(gui::Size client) override {
        ++passes;
        std::vector<LayoutResultItem> items;
        gui::Margins m = MarginsPixels();
        int y = m.VNear;
        for (auto* w : Container()->Children()->Items()) {
            int h = std::max(MinSizeEffective(*w).Height, 20);
            items.push_back({w, {m.HNear, y, std::max(client.Width - m.HNear - m.HFar, 0), h}});
            y += h + SpacingPixels();
        }
        return items;
    }
    gui::Size ComputeMinSize(gui::Size) override {
        gui::Margins m = MarginsPixels();
        gui::Size s{m.HNear + m.HFar, m.VNear + m.VFar};
        for (auto* w : Container()->Children()->Items()) {
            gui::Size e = MinSizeEffective(*w);
            s.Width = std::max(s.Width, e.Width + m.HNear + m.HFar);
            s.Height += std::max(e.Height, 20) + SpacingPixels();
        }
        return s;
    }
};

// The bounds of the children the first time their top-level window shows (WM_SHOWWINDOW, or the
// first WM_WINDOWPOSCHANGED that shows it), recorded by a subclass of the window.
struct BoundsAtFirstShow {
    std::vector<WidgetBase*> children;
    std::optional<std::vector<gui::Rectangle>> seen;
    bool Watch(WindowBase& window) {
        return ::SetWindowSubclass(window.Handle(), Proc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    // The children's bounds now.
    std::vector<gui::Rectangle> Now() const {
        std::vector<gui::Rectangle> bounds;
        for (auto* w : children)
            bounds.push_back(w->BoundsPixels());
        return bounds;
    }

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR data) {
        auto* self = reinterpret_cast<BoundsAtFirstShow*>(data);
        const bool shows = (msg == WM_SHOWWINDOW && wParam) ||
                           (msg == WM_WINDOWPOSCHANGED &&
                            (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW));
        if (shows && !self->seen) self->seen = self->Now();
        if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, Proc, 1);
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }
};

// Runs `run` in an event of a shown, active form with the bounds: as a command of a shown window
// opens another window, with the layouts the event causes deferred to its end.
inline void FromEventOfAnOwner(gui::Rectangle bounds, const std::function<void(FormBase&)>& run) {
    FormBase owner;
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.SetBoundsPixels(bounds));
    owner.Show();
    App().SetActiveForm(&owner);
    EventPublisher event;
    event.Event().Attach([&] { run(owner); });
    event.Publish();
}

// Dispatches the thread's messages for `milliseconds`.
inline void PumpMessagesFor(ULONGLONG milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    MSG msg;
    while (::GetTickCount64() < end) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(20);
    }
}

// Dispatches the thread's messages and the work synchronised to it until `done` holds; false when
// `milliseconds` passed first.
inline bool PumpUntil(const std::function<bool()>& done, ULONGLONG milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    MSG msg;
    while (!done()) {
        if (::GetTickCount64() > end) return false;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        detail::RunSynchronized();
        ::Sleep(10);
    }
    return true;
}

// Dispatches the messages queued for the thread and runs the work synchronised to it until none
// is left, or `milliseconds` passed: what a change posted has run, with no wait for a timer.
inline void PumpQueued(ULONGLONG milliseconds = 2000) {
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    MSG msg;
    do {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        detail::RunSynchronized();
    } while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && ::GetTickCount64() < end);
}

// Look-only tests show windows for a screenshot of the display (scripts/look). They run when
// KESTREL_SHOT is set, and skip otherwise, and keep their windows up for KESTREL_SHOW_SECONDS
// seconds (10 when unset).
inline bool Looking() {
    return ::GetEnvironmentVariableW(L"KESTREL_SHOT", nullptr, 0) != 0;
}
inline unsigned ShowSeconds() {
    wchar_t seconds[8] = L"10";
    ::GetEnvironmentVariableW(L"KESTREL_SHOW_SECONDS", seconds, 8);
    return static_cast<unsigned>(std::wcstoul(seconds, nullptr, 10));
}
inline void KeepUpForLooking() {
    PumpMessagesFor(1000ull * ShowSeconds());
}

// Closes the form once its loop has run the stay-up time, by a timer of the GUI thread.
inline void CloseAfterShowSeconds(FormBase& form) {
    const UINT ms = 1000 * ShowSeconds();
    form.Starting().Attach([&form, ms] {
        ::SetTimer(form.Handle(), 1, ms, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(hwnd, id);
            ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
        });
    });
}

// The threads a test starts, each joined when this goes: declare it after what the threads use.
class Workers {
  public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() {
        for (auto& thread : threads_)
            thread.join();
    }
    template <class F>
    void Start(F&& f) {
        threads_.emplace_back(std::forward<F>(f));
    }

  private:
    std::vector<std::thread> threads_;
};

class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Initialize();
        App().SetSettings(nullptr);
    }
    void TearDown() override {
        // Errors a test left behind must not leak into the next one.
        while (detail::HasKeptErrors()) {
            try {
                detail::RaiseKeptErrors();
            } catch (...) {
            }
        }
        App().SetSettings(nullptr);
    }
};

// A form of 300×300 client pixels holding a composite at (10,10) 150×150 that holds another at
// (20,20) 60×60.
class NestedWindowsTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(form.SetClientSizePixels({300, 300}));
        outer = testing::MustNew(Composite::New(*form.ClientComposite()));
        ASSERT_TRUE(outer->SetBoundsPixels({10, 10, 150, 150}));
        inner = testing::MustNew(Composite::New(*outer));
        ASSERT_TRUE(inner->SetBoundsPixels({20, 20, 60, 60}));
    }
    void TearDown() override {
        form.Dispose();
        GuiTest::TearDown();
    }
    FormBase form;
    Composite* outer = nullptr;
    Composite* inner = nullptr;
};

// A settings file of its own for each test suite, removed before each test; `Store()` opens it the
// way the program does, keeping entries 400 days.
class SettingsFileTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        path_ = TempFolder() + "\\" +
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                "_settings.ini";
        std::wstring w(path_.begin(), path_.end());
        ::DeleteFileW(w.c_str());
    }
    std::unique_ptr<IniFileSettings> Store() {
        auto store = std::make_unique<IniFileSettings>(path_);
        store->SetPortable(true);
        store->SetExpireDuration(std::chrono::hours(24 * 400));
        return store;
    }
    std::string path_;
};

}  // namespace gui::testing
