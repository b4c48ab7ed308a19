#pragma once
// The program's run state and the current tabs, shared by the background loops (which end once
// the program stops) and by the features that show things only while the main window runs.
// Written by the application shell; read from any thread.

namespace kestrel {

enum class ProgramState : int {
    Starting = 0,  // before the main window runs
    Started = 1,   // the main window runs
    Active = 2,    // named, never entered
    Stopping = 3,  // the main window has closed
    Stopped = 4,   // everything is saved
};

ProgramState CurrentProgramState();
void SetProgramState(ProgramState state);
// The main window runs: pages may be shown.
bool IsProgramShowing();
// Background loops go on while this holds.
bool IsProgramRunning();

// Indexes of the main tabs and of the View tab's own tabs that the shared services look at.
inline constexpr int kTabView = 0;
inline constexpr int kTabEmail = 3;
inline constexpr int kTabStyles = 11;
inline constexpr int kTabSettings = 12;
inline constexpr int kViewTabExplorer = 0;
inline constexpr int kViewTabEditor = 1;
inline constexpr int kViewTabPlaylist = 2;

int MainTab();
void SetMainTab(int index);
int ViewTab();
void SetViewTab(int index);
// The Explorer view is on screen: the View tab and its Explorer tab are current.
bool IsExplorerShown();

}  // namespace kestrel
