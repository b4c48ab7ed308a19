#pragma once
// What the tests of the program's windows need to run them without a person: a hand-over to the
// GUI thread like the shell's, and a driver thread that waits for each expected window of the GUI
// thread in turn and answers it (types, reads, presses), so no modal window waits for a human.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gui/core/form.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/ComboBox.h"
#include "kestrel/common/core/HandOverAsker.h"
#include "win/win.h"

namespace kestrel::testing {

// The hand-over of the tests: at once on the GUI thread; else queued on the toolkit's
// synchronise queue and waited for; refused while no form runs.
class TestGuiThread {
  public:
    TestGuiThread() : id_(::GetCurrentThreadId()) {}
    RunOnGuiThread Runner() const {
        return [id = id_](std::function<void()> action) {
            if (::GetCurrentThreadId() == id) {
                action();
                return true;
            }
            if (!gui::CurrentForm()) return false;
            auto done = std::make_shared<std::promise<void>>();
            std::future<void> ran = done->get_future();
            gui::Synchronize([action = std::move(action), done] {
                action();
                done->set_value();
            });
            ran.wait();
            return true;
        };
    }
    static PostNamedAction Post() {
        return
            [](std::string, std::function<void()> action) { gui::Synchronize(std::move(action)); };
    }

  private:
    DWORD id_;
};

inline std::string WindowText(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return win::Narrow(text);
}

inline std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return win::Narrow(name);
}

// The window's descendants of a class (compared ignoring case), in creation order.
inline std::vector<HWND> ChildrenOfClass(HWND parent, std::string className) {
    struct Search {
        std::string className;
        std::vector<HWND> found;
    } search{std::move(className), {}};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (::_stricmp(ClassOf(child).c_str(), s->className.c_str()) == 0)
                s->found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The texts of a window's descendants of a class that have one.
inline std::vector<std::string> ChildTexts(HWND parent, const std::string& className) {
    std::vector<std::string> texts;
    for (HWND child : ChildrenOfClass(parent, className))
        if (std::string text = WindowText(child); !text.empty()) texts.push_back(text);
    return texts;
}

// Types the text into an edit as keyboard characters do, one change notice per character.
inline void TypeInto(HWND edit, std::string_view text) {
    for (wchar_t c : win::Wide(std::string(text)))
        ::SendMessageW(edit, WM_CHAR, c, 1);
}

inline void Press(HWND window, int command) {
    ::PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Seconds a window stays up for a screenshot (KESTREL_SHOW_SECONDS, 10 when unset); 0 unless
// KESTREL_SHOT is set.
inline int LookSeconds() {
    if (!gui::testing::Looking()) return 0;
    char seconds[8] = "10";
    ::GetEnvironmentVariableA("KESTREL_SHOW_SECONDS", seconds, sizeof seconds);
    return std::atoi(seconds);
}

// Holds a window up for a screenshot when one is asked for.
inline void HoldForLook() {
    std::this_thread::sleep_for(std::chrono::seconds(LookSeconds()));
}

// Answers the windows the GUI thread shows, one step per window in the order expected. A window
// that doesn't come within the wait fails the test; from then on, and after the last step,
// whatever the thread still shows is closed so the test ends.
class WindowDriver {
  public:
    struct Step {
        std::string title;
        std::function<void(HWND)> answer;
        bool waitGone = true;  // the answer closes the window: wait until it has gone
    };

    explicit WindowDriver(std::vector<Step> steps)
        : gui_(::GetCurrentThreadId()),
          thread_([this, steps = std::move(steps)] { Drive(steps); }) {}
    ~WindowDriver() {
        stop_ = true;
        thread_.join();
    }
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Steps whose window never came, and windows still open after the script.
    int Missed() const { return missed_; }
    int LeftOpen() const { return leftOpen_; }

  private:
    HWND Find(const std::string* title) const {
        struct Search {
            const std::string* title;
            HWND found = nullptr;
        } search{title};
        ::EnumThreadWindows(
            gui_,
            [](HWND window, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                if (!::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
                const std::string cls = ClassOf(window);
                const bool dialog = cls == "#32770" || cls.starts_with("Gui_");
                // An untitled search skips the test's owner form.
                if (!s->title && cls == "Gui_MainWindow_Class") return TRUE;
                if (!dialog || (s->title && WindowText(window) != *s->title)) return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    void Drive(const std::vector<Step>& steps) {
        using namespace std::chrono_literals;
        for (const Step& step : steps) {
            HWND window = nullptr;
            for (int i = 0; i < 400 && !stop_ && !window; ++i) {
                window = Find(&step.title);
                if (!window) std::this_thread::sleep_for(25ms);
            }
            if (!window) {
                ++missed_;
                ADD_FAILURE() << "no window \"" << step.title << "\"";
                break;
            }
            std::this_thread::sleep_for(100ms);  // let it finish showing
            step.answer(window);
            for (int i = 0;
                 i < 400 && step.waitGone && ::IsWindow(window) && ::IsWindowVisible(window); ++i)
                std::this_thread::sleep_for(25ms);
            if (!step.waitGone) std::this_thread::sleep_for(300ms);
        }
        while (!stop_) {
            // Dialogs and message boxes only: the owner form is the test's own.
            if (HWND open = Find(nullptr); open && ClassOf(open) != "Gui_MainWindow_Class") {
                ++leftOpen_;
                ::PostMessageW(open, WM_CLOSE, 0, 0);
            }
            std::this_thread::sleep_for(100ms);
        }
    }

    DWORD gui_;
    std::atomic<bool> stop_{false};
    std::atomic<int> missed_{0}, leftOpen_{0};
    std::thread thread_;
};

// Runs `work` on a task while an owner form runs its loop on this (the GUI) thread; the form
// closes when the work is done.
inline void RunBesideForm(const std::function<void()>& work) {
    gui::FormBase owner;
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.SetBoundsPixels({50, 50, 700, 500}));
    std::thread worker;
    owner.Starting().Attach([&] {
        worker = std::thread([&] {
            work();
            ::PostMessageW(owner.Handle(), WM_CLOSE, 0, 0);
        });
    });
    owner.Show();
    owner.Run();
    if (worker.joinable()) worker.join();
}

// Runs `work` on this (the GUI) thread from inside the loop of an owner form, which is then the
// current form; the form closes when the work is done.
inline void RunInsideForm(const std::function<void()>& work) {
    gui::FormBase owner;
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.SetBoundsPixels({50, 50, 700, 500}));
    owner.Starting().Attach([&] {
        gui::Synchronize([&] {
            work();
            ::PostMessageW(owner.Handle(), WM_CLOSE, 0, 0);
        });
    });
    owner.Show();
    owner.Run();
}

}  // namespace kestrel::testing
