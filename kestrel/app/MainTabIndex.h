#pragma once
// The main window's tabs in their order, as kestrel/app's MainTabRows hands the areas' rows to the
// window, and which of them and of the View tab's pages is current. The areas never see these
// numbers: each is told what it needs (its own page shown, a tab by its name).

namespace kestrel {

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

// The current main tab (none before the tab widget exists) and the View tab's current tab,
// written by the tab widgets' change handlers on the GUI thread and read from any thread, which
// tolerates a value a moment old. Setting them tells the web views' policy whether the Explorer
// view is on screen.
int CurrentMainTab();
void SetCurrentMainTab(int tab);
int CurrentViewTab();
void SetCurrentViewTab(int tab);
// The Explorer view is on screen: the View tab and its Explorer tab are current.
inline bool IsExplorerShown() {
    return CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabExplorer;
}

}  // namespace kestrel
