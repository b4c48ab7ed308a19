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
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/ProgramNavigation.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/app/ViewTabs.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/MarkdownDialog.h"
#include "kestrel/common/ShortcutTable.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/Tool.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/media/PlayCommands.h"
#include "kestrel/media/core/AlbumCover.h"
#include "kestrel/media/core/PlayedTitle.h"
#include "kestrel/shell/CalculatorDialog.h"
#include "kestrel/shell/MenuActionEntries.h"
#include "kestrel/shell/core/AboutNote.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/UpdateCheck.h"
#include "kestrel/speech/SpeechServices.h"
#include "kestrel/tools/BackupDialog.h"
#include "kestrel/tools/DuplicatesDialog.h"
#include "kestrel/tools/FileTools.h"
#include "kestrel/tools/PhotographsDialog.h"
#include "kestrel/viewer/ViewerMenus.h"
#include "kestrel/viewer/ViewerScreen.h"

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

// The current books written as plain JSON beside their file, opened for editing in a view tab;
// nothing without current books (and a failed write shows nothing either).
void OpenBooksDebugCopy() {
    if (data::Result<std::string> path = DebugJSON()) {
        StartInViewTab(ViewCommand{"edit", "", {*path}}, "Accounting", *path);
    }
}

// A help entry: the help viewer over its fixed topics.
std::function<void()> HelpOn(const AreaContext& area, std::vector<std::string> topics) {
    return [&area, topics = std::move(topics)] { ShowHelp(area, topics); };
}

// A file tool's dialog from the Manage menu, over the current folder; a dialog that can't be
// built is a fault of the program.
void ManageFileTool(const AreaContext& area, const CurrentPaths& paths,
                    data::Status (*manage)(FileToolsPlace, bool, const ToolDialogStarted&)) {
    const std::string current = paths.Folder.Get();
    data::Must(
        manage({area, current.empty() ? nullptr : area.files.ExistingDir(current)}, false, {}));
}

// The Editor page's viewer while its page keeps it; null before the page was first shown.
ViewerScreen* LiveViewer(const MainWindowParts& h) {
    return h.viewerAlive.expired() ? nullptr : h.viewer;
}

// What the play commands reach of the window: the current paths, the Editor page and its viewer,
// the View tabs.
PlayWindow PlayWindowOf(ProgramContext& context) {
    MainWindowParts& h = context.window;
    return {.folder = context.current.Folder,
            .file = context.current.File,
            .editorShown =
                [] { return CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabEditor; },
            .viewerFile =
                [&h] {
                    const ViewerScreen* viewer = LiveViewer(h);
                    return viewer ? viewer->ShownFile() : std::string();
                },
            .showPlayList =
                [&h] {
                    if (h.viewTabs) (void)h.viewTabs->SetCurrentIndex(kViewTabPlaylist);
                }};
}

gui::ActionPtr Entry(gui::Menu& menu, std::string text, std::string_view icon,
                     std::function<void()> handler, Shortcut shortcut = {}) {
    gui::ActionPtr entry = NewEntry(std::move(text), icon, shortcut);
    entry->Triggered().Attach(std::move(handler));
    AddEntry(menu, entry);
    return entry;
}

// An entry whose feature is still to come: the "Not Implemented Yet." note.
gui::ActionPtr Unfinished(gui::Menu& menu, Asker& asker, std::string text, std::string_view icon) {
    return Entry(menu, std::move(text), icon, [&asker] { NotImplementedYet(asker); });
}

gui::ActionPtr Toggle(gui::Menu& menu, ProgramContext& context, std::string text, ViewToggle toggle,
                      Shortcut shortcut = {}) {
    gui::ActionPtr entry = NewEntry(std::move(text), {}, shortcut);
    data::Must(entry->SetCheckable(true));
    entry->Triggered().Attach(
        [&context, toggle] { ToggleView(context.window, context.navigation, toggle); });
    AddEntry(menu, entry);
    return entry;
}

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
            const std::string path = AskInputFile("Open file", "");
            if (!path.empty()) ShowFileInEditor(context, path);
        },
        Ctrl('O'));
    // Ctrl+S and Alt+F4 belong to "Save DB changes" and "Close program", which come later: these
    // two show no key.
    Entry(file, "&Save", "save", [&h] {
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
    SetRecentMenus(context.area.gui, h.actionRecentFiles, h.actionRecentDirs);
    h.viewerCommands->AddFileStepEntries(file, "go ");
    h.actionEditorSlideShow = h.viewerCommands->SlideShowEntry();
    AddSeparator(file);

    auto manage = AddSubMenu(file, "&Manage", "harddisk");
    const AreaContext& area = context.area;
    Entry(*manage, "&Photographs", "photo", [&navigation, &area] {
        data::Must(ManagePhotographs(
            area, [&navigation](const std::string& dir) { navigation.GotoDir(dir); }));
    });
    const CurrentPaths& current = context.current;
    Entry(*manage, "&Search", "filter",
          [&area, &current] { ManageFileTool(area, current, ManageSearch); });
    Entry(*manage, "&Rename", "rename",
          [&area, &current] { ManageFileTool(area, current, ManageRename); });
    Entry(*manage, "&Backup", "copy", [&area] { data::Must(ManageBackups(area)); });
    Entry(*manage, "&Duplicates", "cut", [&area] { data::Must(ManageDuplicates(area)); });
    Entry(*manage, "Disk &Usage", "harddisk", [&navigation, &area] {
        ManageDiskUsage(area, [&navigation](std::string_view path, bool isDir) {
            if (isDir) {
                navigation.GotoDir(path);
            } else {
                navigation.GotoFile(path);
            }
        });
    });
    AddSeparator(*manage);
    Entry(*manage, "Help", "about", HelpOn(area, {"manage"}));

    auto account = AddSubMenu(file, "&Account", MoneyIcon(context.settings));
    Entry(*account, "Create Account &Document", "list", [&panes] { panes.AddAccountDocument(); });
    Entry(*account, "Create Account &Period", "calendar",
          [&panes] { panes.InsertAccountPeriod(); });
    Entry(*account, "Create Account &DB", "database",
          [&panes] { panes.MakeAccountDatabaseHere(); });
    Entry(*account, "Save DB changes", "save", SaveAccounts, Ctrl('S'));
    Entry(*account, "Discard DB changes", "undo", ReloadAccounts, Ctrl('Z'));
    Entry(*account, "Debug Account DB", "repair", OpenBooksDebugCopy);

    auto port = AddSubMenu(file, "&Import/Export", "database");
    // The tool tree's own import and export, on the program's tools from their top.
    KestrelSettings& settings = context.settings;
    Entry(*port, "Import Tools", "import", [&settings, &asker = area.asker] {
        ToolTree tools(settings.Help);
        (void)ImportToolAsked(tools, asker);
    });
    Entry(*port, "Export Tools", "export", [&settings, &asker = area.asker] {
        ToolTree tools(settings.Help);
        ExportToolAsked(tools, asker);
    });
    AddSeparator(*port);
    for (const char* kind : {"Bookings", "Post types", "Booking types", "Contacts", "Diary",
                             "Document types", "Label styles", "Note styles", "HTML styles"}) {
        Unfinished(*port, area.asker, std::string("Import ") + kind, "import");
        Unfinished(*port, area.asker, std::string("Export ") + kind, "export");
        AddSeparator(*port);
    }
    Entry(*port, "Help", "about", HelpOn(area, {"import"}));

    Entry(file, "&Open Directory", "display", [&panes] { panes.OpenDirectory(); });
    Entry(file, "&Create Directory", "create", [&panes] { panes.MakeSubDirHere(); });
    AddSeparator(file);
    Entry(
        file, "Close all views", "exit", [&context] { context.viewTabs.Close(); }, Ctrl(VK_F4));
    Entry(
        file, "Close program", "exit", [&h] { CloseProgram(h); }, Alt(VK_F4));
}

void BuildViewMenu(gui::Menu& view, ProgramContext& context) {
    Navigation& navigation = context.navigation;
    MainWindowParts& h = context.window;
    Entry(
        view, "Document", "list", [&navigation] { navigation.GotoTab({kTabView}); }, Plain(VK_F1));
    Entry(
        view, "Balance", "sum", [&navigation] { navigation.GotoTab({kTabBalance}); }, Plain(VK_F2));
    Entry(
        view, "Bills", "euro", [&navigation] { navigation.GotoTab({kTabBills}); }, Plain(VK_F3));
    Entry(
        view, "Email", "e-mail", [&navigation] { navigation.GotoTab({kTabEmail}); }, Plain(VK_F4));
    AddSeparator(view);
    FavoriteSettings favourites =
        kestrelSettings().Exclusive([] { return kestrelSettings().Favorite; });
    // The texts and visibility are those of the build; the paths are read when chosen.
    for (int k = 0; k < 4; ++k) {
        gui::ActionPtr entry = Entry(
            view, favourites.Dir[k], "folder",
            [k, &navigation] {
                navigation.GotoDir(
                    kestrelSettings().Exclusive([k] { return kestrelSettings().Favorite.Dir[k]; }));
            },
            Plain(VK_F5 + k));
        data::Must(entry->SetVisible(!data::IsBlank(favourites.Dir[k])));
    }
    AddSeparator(view);
    for (int k = 0; k < 4; ++k) {
        gui::ActionPtr entry = Entry(
            view, favourites.File[k], "list",
            [k, &navigation] {
                navigation.GotoFile(kestrelSettings().Exclusive(
                    [k] { return kestrelSettings().Favorite.File[k]; }));
            },
            Plain(VK_F9 + k));
        data::Must(entry->SetVisible(!data::IsBlank(favourites.File[k])));
    }
    AddSeparator(view);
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

// The program shortcuts of the settings.
void BuildRunMenu(gui::Menu& run, KestrelSettings& settings) {
    const std::vector<Program> programs =
        settings.Exclusive([&settings] { return settings.Programs.Items(); });
    for (const gui::ActionPtr& entry : ProgramMenuItems(programs)) {
        if (auto added = run.Actions()->Add(entry); !added) {
            data::Log("ProgramMenuItems", "ERROR", added.error().Text());
        }
    }
}

// The shell's properties sheet of a file, folder or drive, owned by the main window.
void ShowProperties(const MainWindowParts& window, const std::string& path) {
    if (path.empty()) {
        return;
    }
    HWND owner = window.mainWindow ? window.mainWindow->Handle() : nullptr;
    (void)FileShowProperties(owner, path);
}

void BuildAboutMenu(gui::Menu& about, const AreaContext& area, UpdateCheck& updates,
                    WeatherService& weather, ProgramTasks& tasks, const CurrentPaths& current,
                    MainWindowParts& h) {
    Entry(about, "Tools", "work", [&h] {
        if (h.mainTabs) {
            (void)h.mainTabs->SetCurrentIndex(kTabTools);
        }
    });
    Entry(about, "Weather", "weather", [&weather] { weather.RunDialog(); });
    Entry(about, "Getting started", "about", HelpOn(area, {"try"}));
    Entry(about, "this menu", "about", HelpOn(area, {"Menu"}));
    Entry(about, "Help me", "about",
          HelpOn(area,
                 {"Intro",    "View",   "Balance",  "Bills",      "Bank",          "Emails",
                  "Contacts", "Diary",  "Tools",    "Post types", "Booking types", "Document types",
                  "Periods",  "Styles", "Settings", "Manage",     "Weather",       "input",
                  "F-keys",   "Menu",   "Tips",     "Know"}));
    Entry(about, "Know How", "about", HelpOn(area, {"Know"}));
    Entry(about, "Settings", "about", [&area] { SettingsShowHelp(area.asker); });
    Entry(about, "MarkDown", "about", [&area] { AboutMarkdown(area); });
    Entry(about, "Calculator", "about", [&area] { RunCalculator(area.settings, area.asker); });
    auto played = AddSubMenu(about, "Played title", "WWW");
    // Titles arrive from the media player; until it plays, the menu stays empty. A chosen title
    // looks up its album cover and opens the web search for it, both on tasks.
    h.actionRecentMediaTitles = DeclareMenuActions(
        *played, std::vector<std::string>(50), false, false,
        [&tasks](MenuActions&, const std::string& title, bool) {
            media::AboutPlayedTitle(
                title, {.start = tasks.Spawner(),
                        .lookUp =
                            [](std::string_view artist, std::string_view song,
                               const data::StopToken& stop) {
                                return media::GetAlbumCover(media::kCoverServiceBase, artist, song,
                                                            media::kCoverLookupTimeout, stop);
                            },
                        .open = [](std::string_view address) { (void)OpenWebsite(address); },
                        .stop = tasks.Stopping()});
        });
    Entry(about, "QVN", "WWW", [&tasks] {
        // The shell may take its time: the menu does not wait for it.
        tasks.Start([] { OpenWebsite(kMakerWebsite); });
    });
    Entry(about, "Update software", "WWW", [&updates] { updates.CheckForUpdate(true); });
    Entry(about, "Software version", "info", [&asker = area.asker] { AboutKestrel(asker); });
    Entry(about, "selected File", "info",
          [&h, &current] { ShowProperties(h, current.File.Get()); });
    Entry(about, "selected Dir", "info",
          [&h, &current] { ShowProperties(h, current.Folder.Get()); });
    Entry(about, "selected Disk", "info", [&h, &current] {
        std::string dir = current.Folder.Get();
        auto levels = data::PathLevels(dir);
        ShowProperties(h, levels.empty() ? std::string() : levels.front() + "\\");
    });
}

}  // namespace

void BuildMainMenu(gui::Menu& bar, ProgramContext& context) {
    // The viewer's commands: a file step selects the file, and the shell then shows it.
    const ProgramMedia* media = context.media;
    MainWindowParts& h = context.window;
    h.viewerCommands = ViewerCommands::Start(
        context.area,
        {.viewer = [&h] { return LiveViewer(h); },
         .show =
             [&context](const std::string& path) {
                 // A step taken while the viewer's page shows stays on it (the slide show too).
                 if (CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabEditor) {
                     ShowFileInEditor(context, path);
                 } else {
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
    h.playCommands = AddPlayMenu(bar, context.area, context.media, PlayWindowOf(context));
    h.playMenu = h.playCommands->Menu();
    // A Speak menu that could not be made is left out of the bar.
    if (auto speak = context.speech.MakeSpeakMenu()) {
        AddMenu(bar, std::move(*speak), "&Speak");
    } else {
        data::Log("SpeakMenu", "ERROR", speak.error().Text());
    }
    BuildRunMenu(*AddSubMenu(bar, "&Run", {}), context.settings);
    BuildAboutMenu(*AddSubMenu(bar, "&About", {}), context.area, context.updates, context.weather,
                   context.tasks, context.current, h);
}

}  // namespace kestrel
