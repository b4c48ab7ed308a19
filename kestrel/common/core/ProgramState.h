#pragma once
// The program state psMain and the current tabs: program-wide values that background tasks read
// to know whether the program is starting, running or ending, and which tab is on screen.
// Written by the application shell on the GUI thread; read by any thread without a lock, which
// tolerates a value a moment old.

#include <cstdint>

namespace kestrel {

enum class ProgramState : std::uint8_t {
    Starting = 0,  // from the start until a window has started
    Running = 1,   // a window has started
    Stopping = 3,  // the main window has closed, data not yet saved
    Stopped = 4,   // all data saved
};

ProgramState PsMain();
void SetPsMain(ProgramState state);

// Background loops run while the state is below Stopping.
inline bool ProgramIsEnding() {
    return PsMain() >= ProgramState::Stopping;
}
inline bool IsProgramRunning() {
    return !ProgramIsEnding();
}
// A window runs: pages may be shown.
inline bool IsProgramShowing() {
    return PsMain() == ProgramState::Running;
}

// The main tab indexes.
enum MainTabIndex : int {
    kTabNone = -1,  // no tab widget yet
    kTabView = 0,
    kTabBalance = 1,
    kTabBills = 2,
    kTabEmail = 3,
    kTabContacts = 4,
    kTabDiary = 5,
    kTabTools = 6,
    kTabPeriods = 7,
    kTabPostTypes = 8,
    kTabBookingTypes = 9,
    kTabDocumentTypes = 10,
    kTabStyles = 11,
    kTabSettings = 12,
};

// The View tab's own tabs.
inline constexpr int kViewTabExplorer = 0;
inline constexpr int kViewTabEditor = 1;
inline constexpr int kViewTabPlaylist = 2;

// The current main tab (mainTab; none before the tab widget exists) and the View tab's current
// tab (viewTab), written by the tab widgets' change handlers.
int CurrentMainTab();
void SetCurrentMainTab(int tab);
int CurrentViewTab();
void SetCurrentViewTab(int tab);
// The Explorer view is on screen: the View tab and its Explorer tab are current.
inline bool IsExplorerShown() {
    return CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabExplorer;
}

}  // namespace kestrel
