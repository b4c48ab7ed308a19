#include "kestrel/app/MainWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "data/Must.h"
#include "data/Path.h"
#include "data/ScopeExit.h"
#include "gui/containers/splitterlayout.h"
#include "gui/core/application.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/webview/webview.h"
#include "kestrel/app/BooksKeys.h"
#include "kestrel/app/ControlLabel.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/ExplorerPage.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/FollowCurrent.h"
#include "kestrel/app/MainMenu.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/MainTabRows.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/SidePaneLayout.h"
#include "kestrel/app/TabTable.h"
#include "kestrel/app/ViewTabs.h"
#include "kestrel/app/WebStreamAddress.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/core/BooksPaneMonitor.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WhileAlive.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/PlayCommands.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/InitGui.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/shell/core/RunTimeError.h"
#include "kestrel/shell/core/StatusBar.h"
#include "kestrel/shell/core/UpdateCheck.h"
#include "kestrel/viewer/ViewerScreen.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The main window's screen object: what its handlers keep from one event to the next. The window
// owns it, and the handlers reach it while it lives (WhileAlive).
struct MainScreen : std::enable_shared_from_this<MainScreen> {
    explicit MainScreen(ProgramContext& context) : context(context) {}

    // The program this window runs for.
    ProgramContext& context;
    // The pages of the main tabs and the View tab's sub-tabs still to be built.
    UnbuiltPages pages;
    // The View tab's Explorer page.
    ExplorerPage explorer;
    // While the window is built and first checked, the main tab may change several times (a
    // restored tab, then each settings tab taken out): the handler runs once afterwards for the
    // last change.
    bool holdingMainTabChanges = false;
    bool mainTabChangedWhileHeld = false;
    // What the areas' main tabs do each time they show, by page.
    std::vector<std::pair<gui::TabPage*, std::function<void()>>> shown;

    void Dispose() {}
};

// What the description reads of the settings, once, when the window is built.
struct BuildSettings {
    bool slender = false, editURL = false, quickView = false, panes = false;
};

BuildSettings ReadBuildSettings() {
    KestrelSettings& settings = kestrelSettings();
    return settings.Exclusive([&] {
        return BuildSettings{settings.Visual.SlenderLayout, settings.Visual.EditURL,
                             settings.Mail.QuickView, settings.ViewNav};
    });
}

// The Editor page of the View tab: the viewer, showing the current file.
void BuildEditorPage(ProgramContext& context, gui::TabPage& editor) {
    context.window.viewer =
        &ViewerScreen::BuildInto(editor, context.area, context.pdf,
                                 context.media ? context.media->ViewerCalls() : ViewerPlayer{});
    context.window.viewerAlive = context.window.viewer->weak_from_this();
    // View ▸ "Show GeoTag" and "Show EXIF" show for the files that have a position or EXIF data.
    if (const auto commands = context.window.viewerCommands)
        commands->Follow(*context.window.viewer);
    if (const auto commands = context.window.playCommands) {
        ViewerScreen& viewer = *context.window.viewer;
        const auto strip =
            PlayStripView::BuildInto(*viewer.Bar().bar, commands->StripCommands(), true);
        // The strip shows and hides with the viewer's play controls.
        const auto follow = [weak = std::weak_ptr(strip)](const ViewerTrackingLook& look) {
            if (const auto shown = weak.lock())
                shown->Track(look.shown, look.buttons.seekSteps, look.buttons.frameSteps);
        };
        follow(viewer.TrackingLook());
        commands->SetStrip(
            strip,
            [weak = viewer.weak_from_this()](std::string_view name) {
                const auto shown = weak.lock();
                if (!shown) return;
                const ViewerBar& bar = shown->Bar();
                shown->SelectSlider(name == "volume"  ? bar.volumeSlider
                                    : name == "scale" ? bar.scaleSlider
                                                      : bar.speedSlider);
            },
            viewer.TrackingChanged().Subscribe(follow));
    }
    if (const std::string file = context.current.File.Get(); !file.empty()) {
        (void)context.window.viewer->Open(file);
    }
}

// The View tab's pages are built as they first show, as the main tabs are.
void OnViewTabChanged(MainScreen& screen) {
    MainWindowParts& h = screen.context.window;
    const int tab = h.viewTabs->CurrentIndex();
    SetCurrentViewTab(tab);
    data::Log("onViewTabChanged(", std::to_string(tab), ")");
    BuildShownPage(*h.mainWindow, screen.pages, *h.viewTabs);
    screen.context.viewTabs.ShowSelected();
    if (h.playCommands) h.playCommands->UpdateMediaPlayerControls();
    screen.explorer.MakeWebViewWhenShown();
    if (gui::WebView* explorer = screen.explorer.WebView(); explorer && tab == kViewTabExplorer)
        WebPending(*explorer);
    UpdateStatus(h, screen.context.current);
}

// The View tab, which the window shows at the start: the Explorer page at once, the others as
// they first show.
void BuildViewPage(ProgramContext& context, const std::weak_ptr<MainScreen>& reach, bool editURL,
                   gui::TabPage& page) {
    MainWindowParts& h = context.window;
    MainScreen& screen = *reach.lock();
    h.viewer = nullptr;  // until the Editor page first shows
    // A web address typed in the address box plays as a stream; anything else is a folder or file
    // to go to.
    data::Must(decl::BuildInto(
        page, {decl::TabWidget{.Window = {.Name = "Views"},
                               .AssignTo = &h.viewTabs,
                               .Pages = {screen.explorer.Description(
                                   editURL, h, context.panes,
                                   [media = context.media, &h,
                                    &current = context.current](const std::string& typed) {
                                       if (media && data::IsExternalURL(typed)) {
                                           PlayTypedWebStream(*media, typed);
                                       } else {
                                           ViewTypedURL(h, current);
                                       }
                                   })}}}));
    screen.explorer.Built();
    (void)screen.pages.Add(*h.viewTabs, {"Editor", "modify", Box::Tight, kNoBackground,
                                         std::bind_front(BuildEditorPage, std::ref(context))});
    (void)screen.pages.Add(*h.viewTabs, PlayListTabRow(context));
    h.viewTabs->CurrentIndexChanged().Attach(WhileAlive(reach, OnViewTabChanged));
}

// The main tabs' pages from the table; the first one shown is built at once.
void AddMainTabs(ProgramContext& context, const std::shared_ptr<MainScreen>& screen,
                 const BuildSettings& build) {
    MainWindowParts& h = context.window;
    h.contactTabs = nullptr;
    const std::weak_ptr<MainScreen> reach = screen;
    std::vector<TabRow> rows =
        MainTabRows(context,
                    {"View", "eye", Box::Default, palette::lcyan,
                     std::bind_front(BuildViewPage, std::ref(context), reach, build.editURL)},
                    build.quickView);
    // The window opens on the View tab, whose widgets the rest of the start reaches: it is built
    // at once.
    std::function<void(gui::TabPage&)> buildView = std::exchange(rows[kTabView].build, {});
    std::vector<gui::TabPage*> added;
    h.tabStatus.clear();
    for (TabRow& row : rows) {
        h.tabStatus.push_back(std::exchange(row.status, {}));
        std::function<void()> shown = std::exchange(row.shown, {});
        added.push_back(screen->pages.Add(*h.mainTabs, std::move(row)));
        if (shown) screen->shown.emplace_back(added.back(), std::move(shown));
    }
    buildView(*added[kTabView]);
    h.settingsTabs = {added[kTabPostTypes], added[kTabBookingTypes], added[kTabDocumentTypes],
                      added[kTabStyles], added[kTabSettings]};
}

// The view area beside the side panes: the status line above the main tabs, whose pages the table
// adds (AddMainTabs).
decl::Widget ViewArea(MainWindowParts& h, gui::Composite** slot) {
    const ScreenExtent extent = Screensize(0, 0, 0);
    return decl::Composite{
        .Window = {.MaxSize = {extent.width, extent.height}, .MinSize = {200, 400}, .Name = "View"},
        .Place = {.AlwaysConsumeSpace = true, .StretchFactor = 5},
        // The toolkit's box: margins 9, spacing 6.
        .Layout = decl::VBox{},
        .Children = {ControlLabel{
                         .Window = {.Name = "Status"}, .AssignTo = &h.statusBar, .Text = "~"},
                     decl::TabWidget{.Window = {.Name = "Tabs"},
                                     .Place = {.StretchFactor = 4},
                                     .AssignTo = &h.mainTabs}},
        .AssignTo = slot};
}

void OnMainTabChanged(MainScreen& screen) {
    MainWindowParts& h = screen.context.window;
    if (screen.holdingMainTabChanges) {
        screen.mainTabChangedWhileHeld = true;
        return;
    }
    int tab = h.mainTabs ? h.mainTabs->CurrentIndex() : kTabNone;
    SetCurrentMainTab(tab);
    data::Log("onMainTabChanged(", std::to_string(tab), ")");
    if (h.mainTabs) {
        BuildShownPage(*h.mainWindow, screen.pages, *h.mainTabs);
    }
    gui::TabPage* page = tab >= 0 && h.mainTabs ? &h.mainTabs->Pages()->At(tab) : nullptr;
    for (const auto& [shownPage, shown] : screen.shown) {
        if (shownPage == page) shown();
    }
    screen.context.viewTabs.ShowSelected();
    if (h.playCommands) h.playCommands->UpdateMediaPlayerControls();
    UpdateStatus(h, screen.context.current);
    screen.explorer.MakeWebViewWhenShown();
}

// The started handler: the window is shown, its loop not yet running.
void OnStarted(ProgramContext& context, MainScreen& screen) {
    context.updates.CheckForUpdate(false);
    RestorePreviousSelection(context.current);
    SetPsMain(ProgramState::Running);
    SpeakAssist("Started");
    // Once the loop runs, after the work the start has queued.
    screen.explorer.Started();
    context.area.gui.PostLaterTo("MainWindow.MakeWebView", screen.weak_from_this(),
                                 [](MainScreen& shown) { shown.explorer.MakeWebViewWhenShown(); });
}

void BuildMainWindow(ProgramContext& context, const std::shared_ptr<MainScreen>& screen) {
    // A window built before in the same process (each test builds one) leaves no references
    // behind: a pane stack, a page built on first show, a screen of its own are this window's or
    // none.
    context.window = MainWindowParts{};
    MainWindowParts& h = context.window;
    // The status line shows in this window once its label exists.
    ProgramStatusBar().SetLabel({});
    BuildSettings build = ReadBuildSettings();
    auto made = data::Must(gui::NewMainWindowWithName("MainWindow"));
    h.mainWindow = made.release();  // lives until the process ends
    gui::MainWindow& window = *h.mainWindow;
    h.diary = context.diary;
    h.mail = context.mail;
    h.booksTables = &context.booksTables;
    window.AddDisposable(screen);
    // Posts wait for the window's loop from now on.
    ProgramPoster()->Open(window);
    data::Must(window.SetTitle(kProductTitle));
    DressWindow(window, context.settings);
    SetMinMax(window, {600, 400});
    SetBoxLayout(*window.ClientComposite(), gui::Orientation::Horizontal, Box::Tight);
    // One layout pass once everything is in place, not one per widget added.
    window.SetSuspended(true);

    // The side panes beside the view area in the window's splitter.
    gui::Splitter* main = nullptr;
    gui::Composite* view = nullptr;
    SidePaneSlots panes;
    std::vector<decl::Widget> sides =
        SidePanesDescription(build.slender, build.panes, context, panes);
    sides.push_back(ViewArea(h, &view));
    data::Must(decl::BuildInto(
        *window.ClientComposite(),
        {decl::HSplitter{
            .Window = {.Background = decl::SolidColorBrush{.Color = gui::Color{palette::vlyellow}},
                       .Name = "Splitter"},
            .Children = std::move(sides),
            .AssignTo = &main}}));
    SidePanesBuilt(panes, build.slender, h);
    AddMainTabs(context, screen, build);
    // The side panes (their stack) keep their width as the window is resized.
    FixSplitterItems(*main, build.slender ? 1 : 2, 0);

    ProgramStatusBar().SetLabel([&h](const std::string& text) {
        if (h.statusBar) {
            (void)h.statusBar->SetText(text);
        }
    });
    BuildMainMenu(*window.Menu(), context);
    const std::weak_ptr<MainScreen> reach = screen;
    h.mainTabs->CurrentIndexChanged().Attach(WhileAlive(reach, OnMainTabChanged));
    SetCurrentMainTab(h.mainTabs->CurrentIndex());
    // The Play menu and the controls act on the player the tabs choose.
    if (ProgramMedia* media = context.media) {
        h.mainTabs->CurrentIndexChanged().Attach([media] { media->FollowSelection(); });
        if (h.viewTabs)
            h.viewTabs->CurrentIndexChanged().Attach([media] { media->FollowSelection(); });
    }
    // The docked viewer is placed again a moment after the last resize or move.
    const auto resized = [&viewTabs = context.viewTabs] { viewTabs.Resized(); };
    h.mainTabs->SizeChanged().Attach(resized);
    window.SizeChanged().Attach(resized);
    window.BoundsChanged().Attach(resized);
    context.viewTabs.Start(*h.viewTabs, window.Handle(), context.navigation);
    // In pixels, once the menu bar is in place.
    data::Must(window.SetSizePixels({1280, 640}));
    window.KeyUp().Attach([&context](std::uint16_t key) { OnBooksKeyUp(context, key); });
    window.Starting().Attach(
        WhileAlive(reach, [&context](MainScreen& shown) { OnStarted(context, shown); }));
    // The layout pass shares the splitter's width out anew by the panes' stretch, the fixed side
    // panes' too: the view area, built filled, comes into view for the splitter at that pass.
    if (gui::SplitterItem* shared = main->Layout()->Item(*view)) shared->wasVisible = false;
    window.SetSuspended(false);
    window.Show();
}

void RunBuiltWindow(ProgramContext& context) {
    // The screens follow the current folder and file while the window runs.
    const std::vector<data::Subscription> following = FollowCurrentData(context);
    // Owned by the window from its build on; the tab widgets' handlers build the pages as they
    // first show.
    const auto screen = std::make_shared<MainScreen>(context);
    {
        screen->holdingMainTabChanges = true;
        const data::ScopeExit release([&screen] { screen->holdingMainTabChanges = false; });
        BuildMainWindow(context, screen);
        // Settings tabs taken out at the start cost one layout pass, not one each.
        context.window.mainWindow->SetSuspended(true);
        CheckViewSettings(context.window);
        context.window.mainWindow->SetSuspended(false);
        CheckSpeechSettings(context.speech);
        CheckDiarySettings(context.window);
    }
    if (std::exchange(screen->mainTabChangedWhileHeld, false)) {
        OnMainTabChanged(*screen);
    }
    context.panes.StartDataDirMonitor();
    // Stopped when the run ends; what it posted after the close is dropped with the loop.
    const std::shared_ptr<BooksPaneMonitor> booksPane = StartBooksPaneMonitor(context);
    // Books made or dropped show or hide the pane without a walk away and back; searched for
    // once the work that registered them is over and the folder shows their file.
    const data::Subscription booksMade = context.books.Changed().Subscribe(
        [&gui = context.area.gui, weak = std::weak_ptr(booksPane)](const std::string&) {
            gui.PostLaterTo("BooksPane.Recheck", weak,
                            [](BooksPaneMonitor& monitor) { monitor.Recheck(); });
        });
    context.panes.ConnectCommentBoxes();
    context.window.mainWindow->Run();
}

}  // namespace

void RunMainWindow(ProgramContext& context) {
    InitGui();
    // The media reach this run's folders and files while it lasts.
    if (context.media) {
        context.media->Session().Follow(&context.navigation, &context.current, &context.window);
    }
    const data::ScopeExit unfollow([&context] {
        if (context.media) context.media->Session().Follow(nullptr, nullptr, nullptr);
    });
    if (IsDebugMode()) {
        RunBuiltWindow(context);  // a fault is the developer's to see
    } else if (!RunRecovering(SettingsRunTimeErrors(context.settings), context.area.asker,
                              [&context] { RunBuiltWindow(context); })) {
        data::Log("RunMainWindow", "recovered from a fault");
    }
    ProgramPoster()->Close();
    // The viewer lets go of its file here, so that the file's note book is written; first, while
    // its page still holds it: the watch task's stop below answers the window's messages, and
    // those may take the page and the viewer down.
    MainWindowParts& h = context.window;
    h.viewer = nullptr;
    if (const auto viewer = std::exchange(h.viewerAlive, {}).lock()) viewer->Dispose();
    // The viewer's watch task ends before the players and the window do.
    h.viewerCommands.reset();
    h.playMenu.reset();  // it follows the players no more
    // The viewers the program started close with it.
    context.viewTabs.Close();
    context.viewTabs.Stop();
    // The status line no longer reaches the window's label, which goes with the session.
    ProgramStatusBar().SetLabel({});
}

}  // namespace kestrel
