#pragma once
// The program's navigation over the current folder and file, the main window and the side panes
// of a program session; and the navigation of what outlives the sessions, which reaches the
// session that runs.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "kestrel/shell/core/Navigation.h"

namespace gui {
class MainWindow;
}

namespace kestrel {

class CurrentPaths;
struct MainWindowParts;
class SidePanes;

class ProgramNavigation final : public Navigation {
  public:
    ProgramNavigation(CurrentPaths& current, SidePanes& panes, MainWindowParts& window)
        : current_(current), panes_(panes), window_(window) {}

    void GotoDir(std::string_view path) override;
    void GotoDirExpanded(std::string_view path) override;
    void GotoFile(std::string_view path) override;
    void ShowTab(std::string_view name) override;
    void UpdateStatus() override;

  private:
    CurrentPaths& current_;
    SidePanes& panes_;
    MainWindowParts& window_;
};

// For what lives longer than a program session (the media's imports and players): the navigation
// and the current folder and file of the session whose main window runs, which follows itself in
// at the run's start and out at its end; between runs it goes nowhere and nothing is current.
// Any thread: the moves are handed to the GUI thread, where the run begins and ends.
class SessionNavigation final : public Navigation {
  public:
    // The session's navigation, current values and main window from now on; null: the run has
    // ended. GUI thread.
    void Follow(Navigation* navigation, const CurrentPaths* current, MainWindowParts* window);

    // The current folder and file of the session; empty between runs.
    std::string CurrentFolder() const;
    std::string CurrentFile() const;
    // The main window's parts while it runs, else null. GUI thread.
    MainWindowParts* Window() const { return window_; }
    // The main window while it runs, else null.
    gui::MainWindow* MainWindow() const;

    void GotoDir(std::string_view path) override;
    void GotoDirExpanded(std::string_view path) override;
    void GotoFile(std::string_view path) override;
    // GUI thread: chosen at once, while the candidates live.
    void ShowTab(std::string_view name) override;
    void UpdateStatus() override;

  private:
    // Runs the call on the GUI thread with the session's navigation; nothing without a session.
    void OnSession(std::function<void(Navigation&)> call);

    Navigation* navigation_ = nullptr;   // GUI thread
    MainWindowParts* window_ = nullptr;  // written on the GUI thread, under the lock
    // Held while the current values or the window are read, so that a run waits for the read
    // to end.
    mutable std::mutex lock_;
    const CurrentPaths* current_ = nullptr;
};

}  // namespace kestrel
