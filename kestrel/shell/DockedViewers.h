#pragma once
// Outside viewers docked as sub-tabs of the View tab: the program starts a viewer, finds its
// window, gives it a page after the three fixed sub-tabs and keeps the window placed over that page
// (topmost while it is shown, minimised otherwise). A loop removes a page once its window is gone.
// The windows are never re-parented. GUI thread, except the loop.

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "gui/containers/tabpage.h"
#include "gui/containers/tabwidget.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {

// What the main window lends the docked viewers.
struct DockedViewerHost {
    gui::TabWidget* viewTabs = nullptr;  // the View tab's sub-tabs; the first three are fixed
    HWND mainWindow = nullptr;
    // The View tab is the current main tab and the main window is not minimised.
    std::function<bool()> viewShown;
    // Makes the View tab the current main tab.
    std::function<void()> showViewTab;
    // The settings' switch: dock outside viewers, or only start them.
    std::function<bool()> manageExternalViews;
    // The settings' switch: paint a docked page with a gradient.
    std::function<bool()> colorExternalViews;
};

class DockedViewers {
  public:
    static constexpr int kFixedTabs = 3;  // Explorer, Editor, Play List

    // `polls` bounds the search for a started viewer's window (one poll each 100 ms).
    explicit DockedViewers(DockedViewerHost host, int polls = 100);
    ~DockedViewers();  // ends the clean-up loop
    DockedViewers(const DockedViewers&) = delete;
    DockedViewers& operator=(const DockedViewers&) = delete;

    // Starts the command and docks its window under `title`, filed as `file`; a file docked
    // already is only selected again.
    void StartInViewTab(const ViewCommand& command, std::string_view title, std::string_view file);
    // Docks a known window; `started` tells whether the program started its process, so that
    // CloseViewTabs may close it. A null window does nothing.
    void OpenViewTab(HWND window, std::string_view title, std::string_view file, bool started);
    // Selects sub-tab `index` (below the number of sub-tabs) or the page of a docked window.
    void GotoViewTab(std::uintptr_t handleOrIndex);
    bool GotoViewFile(std::string_view file);
    gui::TabPage* SelectedViewTab() const;
    HWND SelectedViewHWND() const;
    // Places the selected viewer over its page and minimises the others.
    void ShowSelectedViewTabWindow();
    // Asks the windows of the viewers the program started to close; the others are restored and
    // left alone. The loop removes the pages.
    void CloseViewTabs();
    // The main window was resized: the selected viewer is placed again a moment later.
    void Resized() { resizeCountDown_ = 2; }
    // Held while a viewer is started and its window searched; the adoption of child windows takes
    // it too.
    std::mutex& BusyStartingProcess() { return busyStartingProcess_; }

    // One clean-up pass on the GUI thread (the loop posts it each second): repairs the z-order and
    // removes at most one page whose window is gone; true when it removed one.
    bool CleanUpPass();

  private:
    struct Docked {
        gui::TabPage* page = nullptr;
        bool started = false;
    };
    void StartCleanUpLoop();
    void RemoveFileOf(gui::TabPage* page);

    DockedViewerHost host_;
    int polls_;
    std::map<HWND, Docked> tabs_;
    std::map<std::string, gui::TabPage*, std::less<>> files_;
    std::mutex busyStartingProcess_;
    std::atomic<int> resizeCountDown_{0};
    std::atomic<bool> loopRunning_{false};
    // Posted work finds out here whether this still exists (GUI thread only).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The loop waits for each pass it posted: the passes it counts have run.
    std::mutex passLock_;
    std::condition_variable passChanged_;
    int passesRun_ = 0;
    bool lastPassRemoved_ = false;
    bool stopping_ = false;  // set by the destructor: the loop ends
    std::thread loop_;
};

}  // namespace kestrel
