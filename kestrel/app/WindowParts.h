#pragma once
// The main window's widgets that other code reaches, and what acts on them alone: the view
// settings' checks, the bookings pane's showing and the close. Below every other module of the
// program, which reach the window through them.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/containers/mainwindow.h"
#include "gui/containers/splitter.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/textedit.h"
#include "kestrel/shell/core/MenuActions.h"
#include "kestrel/shell/core/Toggles.h"

namespace kestrel {

struct BooksTables;
class Diary;
class DiaryScreen;
class PeriodsScreen;
class PlayCommands;
class PlayMenu;
class ViewerCommands;
class ViewerScreen;
class MailContactScreen;
class MailScreen;
namespace mail {
class MailModel;
}

// The widgets other code reaches, filled while the window is built; GUI thread only. All are
// null before the window exists and in the edit-only mode. The program session owns them, for
// one run of the main window at a time.
struct MainWindowParts {
    gui::MainWindow* mainWindow = nullptr;
    gui::TabWidget* mainTabs = nullptr;
    gui::TabWidget* viewTabs = nullptr;
    gui::TabWidget* contactTabs = nullptr;
    gui::Label* statusBar = nullptr;
    gui::LineEdit* urlEdit = nullptr;
    gui::Label* dirsLabel = nullptr;
    gui::Label* filesLabel = nullptr;
    gui::Label* bookingLabel = nullptr;
    ViewerScreen* viewer = nullptr;  // the Editor page's viewer, once the page has been shown
    std::weak_ptr<ViewerScreen> viewerAlive;  // the same viewer, while its page keeps it
    gui::TextEdit* dirComment = nullptr;
    gui::TextEdit* fileComment = nullptr;
    gui::TextEdit* bookingComment = nullptr;
    std::array<gui::WidgetBase*, 3> com{};  // the Directories, Files and Bookings panes
    gui::Splitter* comSplit = nullptr;      // the slender layout's stack of the panes
    // The panes' views still to be built, when the panes first show (CheckViewSettings).
    std::array<std::function<void()>, 3> paneViews{};
    // The status line's texts the areas give, by main tab (TabRow::status).
    std::vector<std::function<std::optional<std::string>()>> tabStatus;
    // Post types, Booking types, Document types, Styles and Settings.
    std::array<gui::TabPage*, 5> settingsTabs{};
    const Diary* diary = nullptr;        // the loaded diary, whose file the status line names
    DiaryScreen* diaryScreen = nullptr;  // once the Diary tab has been shown
    std::weak_ptr<PeriodsScreen> periodsScreen;     // while the Periods tab's page lives
    std::weak_ptr<MailContactScreen> mailContacts;  // while the Contacts ▸ Email page lives
    std::weak_ptr<MailScreen> mailScreen;           // while the Email tab's page lives
    const mail::MailModel* mail = nullptr;  // the accounts, whose mails folders GotoTab asks about
    // The bookings listed, which the address box asks about, and the balance shown, both of which
    // the status line names.
    const BooksTables* booksTables = nullptr;

    gui::ActionPtr actionViewSettings, actionViewSelected, actionViewExplorer, actionViewEditor,
        actionViewNav, actionViewDeleted;
    gui::ActionPtr actionEditorSlideShow;
    std::shared_ptr<ViewerCommands> viewerCommands;  // the viewer's menus and slide show
    std::shared_ptr<PlayMenu> playMenu;              // the Play menu's entries and check marks
    std::shared_ptr<PlayCommands> playCommands;      // the play commands and the controls' refresh
    std::array<gui::ActionPtr, 3> actionFileShowGeoTag{}, actionFileShowEXIF{};
    std::shared_ptr<MenuActions> actionRecentFiles, actionRecentDirs, actionRecentMediaTitles;
};

class Navigation;
class SpeechServices;

// Closes the main window (as its close box does) and returns when it has handled it.
void CloseProgram(const MainWindowParts& window);

// Makes the panes, the View menu's check marks and the five settings tabs of `window` agree
// with the settings; and the same for the Speak menu of `speech`.
void CheckViewSettings(MainWindowParts& window);
void CheckSpeechSettings(SpeechServices& speech);
// Shows the bookings pane and the folder and file comment boxes while the panes show and there
// are current books, or always when the booking table is not to be hidden. GUI thread.
void SetBookingsVisible(MainWindowParts& window, bool books);
// The diary options' check marks from the settings.
void CheckDiarySettings(MainWindowParts& window);
// A View menu switch: the settings change, the check, then the view tab it names (the main tab
// through `navigation`).
void ToggleView(MainWindowParts& window, Navigation& navigation, ViewToggle toggle);

}  // namespace kestrel
