#pragma once
// A program of a test's own for the main window: the program context made as the program makes
// it (ProgramSession), over the process's settings, books, mirror and current values, with the
// update checks, the speech and the weather recorded in place of the program's, and the program's
// pane books unless a test hands in its own.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "gui/core/menu.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/ProgramSession.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/WeatherPlaceCheck.h"
#include "kestrel/shell/core/WeatherService.h"
#include "kestrel/speech/SpeechServices.h"

namespace kestrel {

// A Speak menu of no entries; the rest counted.
class TestSpeech final : public SpeechServices {
  public:
    data::Result<gui::MenuPtr> MakeSpeakMenu() override { return gui::NewMenu(); }
    void CheckSpeechSettings() override { ++checks; }
    void SelectSoundDirectory() override { ++selects; }
    data::Strings SoundFileIDs() const override { return soundFileIDs; }

    int checks = 0, selects = 0;
    data::Strings soundFileIDs{std::vector<std::string>{""}};
};

// The dialogs and resets counted; no place is ever found unless a test hands in a lookup.
class TestWeather final : public WeatherService {
  public:
    void RunDialog() override { ++dialogs; }
    std::shared_ptr<PlaceLookup> Places() const override { return places; }
    void Forget() override { ++forgets; }

    int dialogs = 0, forgets = 0;
    std::shared_ptr<PlaceLookup> places = std::make_shared<UnknownPlaces>();
};

// Waits, on a test's task, until this run's main window takes posts (an earlier run's window
// may still exist). A failure after a minute: a window that never opens ends the wait, not the
// test program. Polls with short sleeps: a spinning task takes the processor the window's
// build needs.
inline bool WaitForProgramWindow() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ProgramPoster()->IsOpen()) {
        if (std::chrono::steady_clock::now() >= end) {
            ADD_FAILURE() << "the main window took no posts within a minute";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The side panes shown while it lives, as View ▸ "Files, Dirs, Bookings" shows them: their views
// are built when they first show. The setting as it was afterwards.
class PanesShown {
  public:
    PanesShown()
        : before_(settings_.Exclusive([&] { return std::exchange(settings_.ViewNav, true); })) {}
    ~PanesShown() {
        settings_.Exclusive([&] { settings_.ViewNav = before_; });
    }
    PanesShown(const PanesShown&) = delete;
    PanesShown& operator=(const PanesShown&) = delete;

  private:
    KestrelSettings& settings_ = kestrelSettings();
    bool before_;
};

class TestProgram final : public UpdateCheck {
  public:
    TestProgram() : TestProgram(programBooks) {}
    explicit TestProgram(PaneBooks& books)
        : session({.updates = *this,
                   .speech = speech,
                   .weather = weather,
                   .paneBooks = books,
                   .tasks = tasks}) {}

    // Each check asked for, forced or not (GUI thread).
    void CheckForUpdate(bool force) override { checks.push_back(force); }

    // Builds and runs the main window over this context until it closes.
    void RunWindow() { RunMainWindow(context); }

    std::vector<bool> checks;
    ProgramPaneBooks programBooks;
    TestSpeech speech;
    TestWeather weather;
    ProgramTasks tasks;
    ProgramSession session;
    ProgramContext& context = session.Context();
};

}  // namespace kestrel
