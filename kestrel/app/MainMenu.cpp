/*
 * Builds the main window's menu bar and wires its entries to the areas that do the work.
 * BuildMainMenu starts the viewer commands first, since the File, Edit and View menus take entries
 * from them, and then adds the menus in the order they stand on the bar. Handlers hold references
 * into the ProgramContext and look up the current folder, file or viewer when they run, so the
 * context must outlive the menus. Actions needed after building are kept in the context's
 * MainWindowParts.
 */
#include "kestrel/app/MainMenu.h"

#include <tuple>
#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Must.h"
#include "data/Path.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/FollowCurrent.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/ProgramNavigation.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/ViewTabs.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/BooksMenu.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpMenu.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/media/PlayCommands.h"
#include "kestrel/media/PlayedTitleMenu.h"
#include "kestrel/shell/MenuActionEntries.h"
#include "kestrel/shell/ShellMenus.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/speech/SpeechServices.h"
#include "kestrel/tools/ManageMenu.h"
#include "kestrel/viewer/ViewerMenus.h"
#include "kestrel/viewer/ViewerScreen.h"
#include "kestrel/weather/WeatherMenu.h"

namespace kestrel {
namespace {

using gui::Key;
using gui::Shortcut;

constexpr gui::Modifiers kNone{};

Shortcut Ctrl(int key) {
    return {gui::ModControl, Key(key)};
}
Shortcut Alt(int key) {
    return {gui::ModAlt, Key(key)};
}
Shortcut Plain(int key) {
    return {kNone, Key(key)};
}

// The Editor page's viewer while its page keeps it; null before the page was first shown.
ViewerScreen* LiveViewer(const MainWindowParts& h) {
    // The raw pointer cannot tell whether its viewer still exists, so viewerAlive is asked first.
    // Call this again in each handler and don't keep the result, because the page may drop its
    // viewer between two choices.
    return h.viewerAlive.expired() ? nullptr : h.viewer;
}

// What the play commands reach of the window: the current paths, the Editor page and its viewer,
// the View tabs.
PlayWindow PlayWindowOf(ProgramContext& context) {
    // The lambdas below outlive this call. Capturing h by reference binds them to context.window
    // itself and not to this local name, so they hold as long as the context does.
    MainWindowParts& h = context.window;
    return {.folder = context.current.Folder,
            .file = context.current.File,
            .editorShown =
                [] { return CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabEditor; },
            .viewerFile =
                [&h] {
                    // Without a live viewer the answer is an empty path, which stands for no file
                    // shown.
                    const ViewerScreen* viewer = LiveViewer(h);
                    return viewer ? viewer->ShownFile() : std::string();
                },
            .showPlayList =
                [&h] {
                    if (h.viewTabs) (void)h.viewTabs->SetCurrentIndex(kViewTabPlaylist);
                }};
}

// The handler is attached before the entry joins the menu. An omitted shortcut leaves the entry
// without a key, as for Save and Close in the File menu.
gui::ActionPtr Entry(gui::Menu& menu, std::string text, std::string_view icon,
                     std::function<void()> handler, Shortcut shortcut = {}) {
    gui::ActionPtr entry = NewEntry(std::move(text), icon, shortcut);
    entry->Triggered().Attach(std::move(handler));
    AddEntry(menu, entry);
    return entry;
}

// Like Entry, but checkable. The handler passes on which toggle was chosen and not the new check
// state, so ToggleView has to work out the state itself; callers keep the returned action in the
// window's parts.
gui::ActionPtr Toggle(gui::Menu& menu, ProgramContext& context, std::string text, ViewToggle toggle,
                      Shortcut shortcut = {}) {
    gui::ActionPtr entry = NewEntry(std::move(text), {}, shortcut);
    data::Must(entry->SetCheckable(true));
    entry->Triggered().Attach(
        [&context, toggle] { ToggleView(context.window, context.navigation, toggle); });
    AddEntry(menu, entry);
    return entry;
}

// The lambda returns by value, so the list is copied while Exclusive still runs. The menu is then
// built from that copy, apart from the settings' own list.
std::vector<std::string> Recent(bool files) {
    KestrelSettings& settings = kestrelSettings();
    return settings.Exclusive(
        [&] { return files ? settings.LastUsed.Files.Items() : settings.LastUsed.Dirs.Items(); });
}

void BuildFileMenu(gui::Menu& file, ProgramContext& context) {
    Navigation& navigation = context.navigation;
    SidePanes& panes = context.panes;
    MainWindowParts& h = context.window;
    Entry(
        file, "&Open", "notes",
        [&context] {
            // An empty answer opens nothing and leaves the editor as it is.
            const std::string path = AskInputFile("Open file", "");
            if (!path.empty()) ShowFileInEditor(context, path);
        },
        Ctrl('O'));
    // Ctrl+S and Alt+F4 belong to "Save DB changes" and "Close program", which come later: these
    // two show no key.
    Entry(file, "&Save", "save", [&h] {
        // Looked up at the moment of choice, since the viewer can appear or go after the menu was
        // built; with none, the entry does nothing.
        if (ViewerScreen* viewer = LiveViewer(h)) viewer->SaveNoteBook();
    });
    Entry(file, "&Close", "exit", [&h] {
        if (ViewerScreen* viewer = LiveViewer(h)) viewer->ShowNoPage();
    });
    AddSeparator(file);
    auto files = AddSubMenu(file, "go back to file", "document");
    h.actionRecentFiles =
        DeclareMenuActions(*files, Recent(true), false, false,
                           [&navigation](MenuActions&, const std::string& path, bool) {
                               // The path was remembered earlier and the file may be gone by now,
                               // so it is tested when chosen; a missing one is passed over without
                               // a message.
                               if (data::FileExists(path)) {
                                   navigation.GotoFile(path);
                               }
                           });
    auto dirs = AddSubMenu(file, "go back to directory", "folder");
    h.actionRecentDirs =
        DeclareMenuActions(*dirs, Recent(false), false, false,
                           [&navigation](MenuActions&, const std::string& path, bool) {
                               if (data::DirExists(path)) {
                                   navigation.GotoDir(path);
                               }
                           });
    // Takes both actions, so it has to follow the two assignments above.
    SetRecentMenus(context.area.gui, h.actionRecentFiles, h.actionRecentDirs);
    h.viewerCommands->AddFileStepEntries(file, "go ");
    h.actionEditorSlideShow = h.viewerCommands->SlideShowEntry();
    AddSeparator(file);

    const AreaContext& area = context.area;
    // The init-capture binds to context.current by reference, so the folder is read afresh at each
    // call; capturing the path itself would freeze the folder of build time.
    AddManageMenu(file, area,
                  {.folder = [&current = context.current] { return current.Folder.Get(); },
                   .show =
                       [&navigation](std::string_view path, bool isDir) {
                           // The caller says which kind of path it hands over; the disk is not
                           // asked here.
                           if (isDir) {
                               navigation.GotoDir(path);
                           } else {
                               navigation.GotoFile(path);
                           }
                       }});
    AddBooksMenu(file, context.books, context.settings,
                 {.addDocument = [&panes] { panes.AddAccountDocument(); },
                  .insertPeriod = [&panes] { panes.InsertAccountPeriod(); },
                  .makeBooks = [&panes] { panes.MakeAccountDatabaseHere(); }});
    AddImportExportMenu(file, area);

    Entry(file, "&Open Directory", "display", [&panes] { panes.OpenDirectory(); });
    Entry(file, "&Create Directory", "create", [&panes] { panes.MakeSubDirHere(); });
    AddSeparator(file);
    Entry(
        file, "Close all views", "exit", [&context] { context.viewTabs.Close(); }, Ctrl(VK_F4));
    // F4 carries three meanings told apart by the modifier alone: Alt closes the program, Ctrl
    // closes the views, and plain F4 in the View menu shows Email.
    Entry(
        file, "Close program", "exit", [&h] { CloseProgram(h); }, Alt(VK_F4));
}

void BuildViewMenu(gui::Menu& view, ProgramContext& context) {
    Navigation& navigation = context.navigation;
    MainWindowParts& h = context.window;
    // ShowTab takes the tab's name and not the entry's label. Here they differ: "Document" shows
    // the tab named "View". Renaming a label is harmless, while the string given to ShowTab must
    // stay in step with the tab.
    Entry(
        view, "Document", "list", [&navigation] { navigation.ShowTab("View"); }, Plain(VK_F1));
    Entry(
        view, "Balance", "sum", [&navigation] { navigation.ShowTab("Balance"); }, Plain(VK_F2));
    Entry(
        view, "Bills", "euro", [&navigation] { navigation.ShowTab("Bills"); }, Plain(VK_F3));
    Entry(
        view, "Email", "e-mail", [&navigation] { navigation.ShowTab("Email"); }, Plain(VK_F4));
    AddSeparator(view);
    AddFavouriteEntries(view, context.settings, navigation);
    AddSeparator(view);
    // The two returned actions are unpacked by position, geotag first and EXIF second, into the
    // slot with index 2 of both arrays; keep the targets in this order.
    std::tie(h.actionFileShowGeoTag[2], h.actionFileShowEXIF[2]) =
        h.viewerCommands->AddShowEntries(view);
    AddSeparator(view);
    h.actionViewSettings = Toggle(view, context, "&Settings", ViewToggle::Settings);
    h.actionViewSelected =
        Toggle(view, context, "File se&lection in Explorer", ViewToggle::Selected);
    h.actionViewExplorer = Toggle(view, context, "File in E&xplorer", ViewToggle::Explorer);
    h.actionViewEditor = Toggle(view, context, "File in &Editor", ViewToggle::Editor);
    h.actionViewNav =
        Toggle(view, context, "Files, Dirs, Bookings", ViewToggle::ShowNav, Ctrl('N'));
    h.actionViewDeleted =
        Toggle(view, context, "Deleted Files", ViewToggle::ShowDeleted, Ctrl('D'));
}

// The About menu: the Tools tab, then each area's entries.
void BuildAboutMenu(gui::Menu& about, ProgramContext& context) {
    MainWindowParts& h = context.window;
    Entry(about, "Tools", "work", [&h] {
        // The tabs may not exist when the entry is chosen, so the pointer is tested at that time.
        if (h.mainTabs) {
            (void)h.mainTabs->SetCurrentIndex(kTabTools);
        }
    });
    AddWeatherEntry(about, context.weather);
    AddHelpEntries(about, context.area);
    AddCalculatorEntry(about, context.area);
    ProgramTasks& tasks = context.tasks;
    h.actionRecentMediaTitles = AddPlayedTitleMenu(about, tasks.Spawner(), tasks.Stopping());
    // Work started from these entries is moved on to the program's tasks, so it runs under their
    // control and not on a thread of the menu's own.
    AddProgramEntries(
        about, {.start = [&tasks](std::function<void()> work) { tasks.Start(std::move(work)); },
                .updates = context.updates,
                .asker = context.area.asker,
                .website = kMakerWebsite});
    // File, folder and owner window are all asked for on use. Before there is a main window the
    // owner is null, which Windows takes as no owner.
    AddPropertiesEntries(
        about,
        {.file = [&current = context.current] { return current.File.Get(); },
         .folder = [&current = context.current] { return current.Folder.Get(); },
         .owner = [&h]() -> HWND { return h.mainWindow ? h.mainWindow->Handle() : nullptr; }});
}

}  // namespace

// The context's window parts are filled along the way, and later steps read what earlier ones
// stored: the File menu uses h.viewerCommands, and h.playMenu comes from h.playCommands. Moving
// the start of the viewer commands below the submenus would leave the builders with a null
// pointer.
void BuildMainMenu(gui::Menu& bar, ProgramContext& context) {
    // The viewer's commands: a file step selects the file, and the shell then shows it.
    const ProgramMedia* media = context.media;
    MainWindowParts& h = context.window;
    // Media may be null. The player callback then returns null and the watch interval falls back
    // to kSlideShowInterval. The pointer is captured by value, so a later change of context.media
    // does not reach the callback.
    h.viewerCommands = ViewerCommands::Start(
        context.area,
        {.viewer = [&h] { return LiveViewer(h); },
         .show =
             [&context](const std::string& path) {
                 // A step taken while the viewer's page shows stays on it (the slide show too).
                 if (CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabEditor) {
                     ShowFileInEditor(context, path);
                 } else {
                     // From any other page a step is an ordinary navigation to the file, which
                     // also lets the rest of the window follow.
                     context.navigation.GotoFile(path);
                 }
             },
         .form = h.mainWindow,
         .navigateKeyShadowed = true,
         .player = [media] { return media ? media->WatchedInternalPlayer() : nullptr; },
         .viewerPageCurrent =
             [] { return CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabEditor; },
         .watchInterval = media ? media->ViewerWatchInterval() : kSlideShowInterval});
    BuildFileMenu(*AddSubMenu(bar, "&File", {}), context);
    h.viewerCommands->AddEditMenu(*AddSubMenu(bar, "&Edit", {}));
    BuildViewMenu(*AddSubMenu(bar, "&View", {}), context);
    // The returned commands are kept in the window's parts, and their menu is taken from them
    // afterwards, so these two lines cannot change places.
    h.playCommands = AddPlayMenu(bar, context.area, context.media, PlayWindowOf(context));
    h.playMenu = h.playCommands->Menu();
    // A Speak menu that could not be made is left out of the bar.
    if (auto speak = context.speech.MakeSpeakMenu()) {
        AddMenu(bar, std::move(*speak), "&Speak");
    } else {
        // A failure costs this one menu: the error goes to the log, and Run and About are still
        // added.
        data::Log("SpeakMenu", "ERROR", speak.error().Text());
    }
    AddRunEntries(*AddSubMenu(bar, "&Run", {}), context.settings);
    BuildAboutMenu(*AddSubMenu(bar, "&About", {}), context);
}

}  // namespace kestrel
