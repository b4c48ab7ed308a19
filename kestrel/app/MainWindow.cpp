#include "kestrel/app/MainWindow.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "data/Must.h"
#include "data/Path.h"
#include "data/ScopeExit.h"
#include "data/Time.h"
#include "gui/containers/boxlayout.h"
#include "gui/controls/imageview.h"
#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/widgetlayout.h"
#include "gui/graphics/icon.h"
#include "gui/webview/webview.h"
#include "kestrel/app/BooksKeys.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/MainMenu.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/app/SettingsScreen.h"
#include "kestrel/app/TabTable.h"
#include "kestrel/app/ViewTabs.h"
#include "kestrel/app/WebStreamAddress.h"
#include "kestrel/app/WhileAlive.h"
#include "kestrel/books/BalanceScreens.h"
#include "kestrel/books/BillDialog.h"
#include "kestrel/books/BillsScreen.h"
#include "kestrel/books/MasterLooks.h"
#include "kestrel/books/PeriodsScreen.h"
#include "kestrel/books/PostScreens.h"
#include "kestrel/books/core/BalanceTables.h"
#include "kestrel/books/core/BookingTableModel.h"
#include "kestrel/books/core/BooksPaneMonitor.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/diary/DiaryScreen.h"
#include "kestrel/mail/MailContactScreen.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/media/PlayCommands.h"
#include "kestrel/media/PlayListScreen.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/InitGui.h"
#include "kestrel/shell/core/CurrentSelection.h"
#include "kestrel/shell/core/MainTabs.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/shell/core/RunTimeError.h"
#include "kestrel/shell/core/StatusBar.h"
#include "kestrel/viewer/NoteStyleTableView.h"
#include "kestrel/viewer/ViewerScreen.h"

namespace kestrel {
namespace {

using gui::Orientation;

// The main window's screen object: what its handlers keep from one event to the next. The window
// owns it, and the handlers reach it while it lives (WhileAlive).
struct MainScreen : std::enable_shared_from_this<MainScreen> {
    explicit MainScreen(ProgramContext& context) : context(context) {}

    // The program this window runs for.
    ProgramContext& context;
    // The pages of the main tabs and the View tab's sub-tabs still to be built.
    UnbuiltPages pages;
    // The Explorer page's browser is made the first time the page shows once the window has
    // started: loading the browser's libraries does not hold up the window's start. Until then
    // an empty place holds its cell, and stays there when the browser is missing (it is under
    // Wine).
    gui::WeakRef<gui::Composite> explorerWebPlace;
    // The Explorer page's browser, once made: an address kept while the page was hidden goes
    // there when the page shows.
    gui::WeakRef<gui::WebView> explorerWebView;
    bool started = false;
    // While the window is built and first checked, the main tab may change several times (a
    // restored tab, then each settings tab taken out): the handler runs once afterwards for the
    // last change.
    bool holdingMainTabChanges = false;
    bool mainTabChangedWhileHeld = false;
    // The Bills tab's debit and credit tables, once built, owned by their pages.
    std::vector<std::weak_ptr<BillsScreen>> bills;

    void Dispose() {}
};

// Whether the side panes show: the slender layout's stack of them, else the first pane.
bool ShowingNav(const MainWindowParts& h) {
    gui::WidgetBase* panes = h.comSplit ? h.comSplit : h.com[0];
    return !panes || gui::OwnVisible(*panes);
}

// Builds the side panes' views that wait for the panes to show, in one layout pass.
void BuildPaneViews(MainWindowParts& h) {
    if (std::none_of(h.paneViews.begin(), h.paneViews.end(),
                     [](const std::function<void()>& build) { return bool(build); }))
        return;
    gui::Composite* client = h.mainWindow ? h.mainWindow->ClientComposite() : nullptr;
    const bool held = !client || client->Suspended();
    if (!held) client->SetSuspended(true);
    for (std::function<void()>& build : h.paneViews) {
        if (const std::function<void()> view = std::exchange(build, {})) view();
    }
    if (!held) client->SetSuspended(false);
}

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

// The place of a side pane's view while the panes are hidden: the view is built into it when they
// first show (BuildPaneViews). It is left out of the saved layout's paths, so that the view keeps
// the state it would have had built at once.
class PanePlace : public gui::Composite {
  public:
    bool LeftOutOfStatePaths() const override { return true; }
    // Once built, the view's sizes and growth are the place's: the pane shares the splitter as
    // it would have with the view in it at once.
    gui::LayoutFlags LayoutFlags() const override {
        return view ? view->LayoutFlags() : gui::Composite::LayoutFlags();
    }
    gui::Size MinSizeHint() const override {
        return view ? view->MinSizeHint() : gui::Composite::MinSizeHint();
    }
    gui::Size SizeHint() const override {
        return view ? view->SizeHint() : gui::Composite::SizeHint();
    }

    gui::WidgetBase* view = nullptr;  // the view built into it, which it owns
};

// A pane's view from its area, or an empty stand-in of the same place. With `later`, the view
// waits in a place of its own and `later` builds it.
void AddPaneView(gui::ContainerBase& parent, const std::function<void(gui::ContainerBase&)>& hook,
                 std::string name, std::function<void()>* later) {
    if (hook && later) {
        PanePlace* place = data::Must(gui::New<PanePlace>(parent));
        place->SetName(std::move(name));
        // No margins: the view fills the place as it would have filled the pane.
        gui::BoxLayout& layout = SetBoxLayout(*place, Orientation::Vertical, Box::Tight);
        data::Must(layout.SetMargins({0, 0, 0, 0}));
        data::Must(layout.SetSpacing(0));
        SetStretch(*place, 1);
        *later = [hook, weak = gui::Weak(*place)] {
            PanePlace* shown = weak.Get();
            if (!shown) return;
            hook(*shown);
            if (!shown->Children()->Items().empty())
                shown->view = shown->Children()->Items().back();
        };
        return;
    }
    if (hook) {
        hook(parent);
        return;
    }
    SetStretch(*NewEmptyView(parent, std::move(name)), 1);
}

// The smallest heights of a side pane, its view and its comment box in the slender layout, where
// the three panes stand one above the other in the window's height; the comment box keeps room for
// both arrows of its scroll bar, and the view gives way first, so that the caption, the view and
// the comment box all fit the pane.
constexpr int kSlenderPaneMinHeight = 120, kSlenderViewMinHeight = 24,
              kSlenderCommentMinHeight = 36;

struct PaneSpec {
    const char* name;
    const char* title;
    gui::Size max, min;
    int stretch;
    gui::Size commentMin;
};

// One side pane: the title label, the view and the comment box (in the normal layout the view
// above the box in a splitter of their own).
gui::Composite* AddSidePane(gui::ContainerBase& parent, const PaneSpec& spec, bool slender,
                            gui::Label*& label, gui::TextEdit*& comment,
                            const std::function<void(gui::ContainerBase&)>& view,
                            std::function<void()>* later) {
    gui::Composite* pane = NewComposite(parent, spec.name, Orientation::Vertical);
    if (slender) {
        // Stacked, the panes share the window's height: margins around each would take the rows
        // of their views.
        if (auto* box = dynamic_cast<gui::BoxLayout*>(pane->Layout()))
            data::Must(box->SetMargins({0, 0, 0, 0}));
    }
    SetMinMax(*pane, spec.min, spec.max);
    SetStretch(*pane, spec.stretch);
    label = NewTitleLabel(*pane, spec.title);
    std::string commentName = std::string(spec.name) + "Comment";
    if (slender) {
        AddPaneView(*pane, view, "View", later);
        // Stacked, the three panes share the window's height: each view asks for less than its
        // own smallest height beside the others, so that every pane keeps its whole caption,
        // view and comment box.
        if (gui::WidgetBase* shown = pane->Children()->Items().back()) {
            SetMinMax(*shown, {100, kSlenderViewMinHeight}, shown->MaxSize());
            // The view takes what the pane has beyond its caption and comment box.
            SetStretch(*shown, 1);
            // A view built later into its place gives way as the place does, or its own smallest
            // height would take the other panes' share.
            auto* place = dynamic_cast<PanePlace*>(shown);
            if (place && later && *later) {
                *later = [build = std::move(*later), weak = gui::Weak(*place)] {
                    build();
                    PanePlace* built = weak.Get();
                    if (!built || built->Children()->Items().empty()) return;
                    gui::WidgetBase& view = *built->Children()->Items().back();
                    SetMinMax(view, {100, kSlenderViewMinHeight}, view.MaxSize());
                };
            }
        }
        // Two lines of comment: the view above takes the rest of the pane.
        comment = NewCommentBox(*pane, commentName, {100, kSlenderCommentMinHeight});
        SetMinMax(*comment, {100, kSlenderCommentMinHeight}, {1000, kSlenderCommentMinHeight});
    } else {
        gui::Splitter* split = NewSplitter(*pane, "Splitter", Orientation::Vertical);
        SetStretch(*split, 1);
        AddPaneView(*split, view, "View", later);
        comment = NewCommentBox(*split, commentName, spec.commentMin);
    }
    return pane;
}

// The side panes; hidden at the start, their views wait until they first show (their trees and
// tables cost the start more than the rest of the window).
void AddSidePanes(gui::ContainerBase& parent, bool slender, bool shown, ProgramContext& context) {
    MainWindowParts& h = context.window;
    SidePanes& panes = context.panes;
    ScreenExtent screen = Screensize(50, 0.5, 0);
    const PaneSpec normal[3] = {
        {"Dirs", "Directories", {400, 4096}, {100, 400}, 1, {100, 100}},
        {"Files", "Files", {600, 4096}, {150, 400}, 2, {150, 100}},
        {"Bookings", "Bookings", {600, 4096}, {150, 400}, 2, {150, 100}},
    };
    const PaneSpec slim[3] = {
        // Alike, so that the folder tree above keeps as many rows as the tables below.
        {"Dirs", "Directories", {2048, 4096}, {200, kSlenderPaneMinHeight}, 2, {}},
        {"Files", "Files", {2048, 4096}, {200, kSlenderPaneMinHeight}, 2, {}},
        {"Bookings",
         "Bookings",
         {screen.width, screen.height},
         {200, kSlenderPaneMinHeight},
         2,
         {}},
    };
    const PaneSpec* specs = slender ? slim : normal;
    gui::ContainerBase* holder = &parent;
    if (slender) {
        h.comSplit = NewSplitter(parent, "Splitter", Orientation::Vertical);
        SetMinMax(*h.comSplit, {200, 400});
        SetStretch(*h.comSplit, 2);
        holder = h.comSplit;
    }
    const auto later = [&h, shown](int pane) { return shown ? nullptr : &h.paneViews[pane]; };
    h.com[0] = AddSidePane(
        *holder, specs[0], slender, h.dirsLabel, h.dirComment,
        [&context](gui::ContainerBase& place) {
            context.panes.BuildDirTree(
                place, [&context](std::uint16_t key) { OnBooksKeyUp(context, key); });
        },
        later(0));
    h.com[1] = AddSidePane(
        *holder, specs[1], slender, h.filesLabel, h.fileComment,
        [&panes](gui::ContainerBase& place) { panes.BuildFileTable(place); }, later(1));
    h.com[2] = AddSidePane(
        *holder, specs[2], slender, h.bookingLabel, h.bookingComment,
        [&context](gui::ContainerBase& place) {
            context.panes.BuildBookingTable(place, context.navigation);
        },
        later(2));
    if (slender) {
        FixSplitterItems(*h.comSplit, 1, 0);
    }
}

// A tab widget of sub-pages, named for the saved layout.
gui::TabWidget* NewTabs(gui::ContainerBase& parent, std::string name) {
    gui::TabWidget* tabs = data::Must(gui::TabWidget::New(parent));
    tabs->SetName(std::move(name));
    return tabs;
}

// A vertical splitter of a tab whose comment box keeps its size below the tab's view.
gui::TextEdit* AddViewAboveComment(gui::ContainerBase& page, std::string commentName) {
    gui::Splitter* split = NewSplitter(page, "Splitter", Orientation::Vertical);
    SetStretch(*split, 1);
    NewEmptyView(*split, "View");
    gui::TextEdit* comment = NewCommentBox(*split, std::move(commentName), {100, 100});
    FixSplitterItems(*split, 0, 1);
    return comment;
}

void MakeExplorerWebViewWhenShown(MainScreen& screen) {
    gui::Composite* place = screen.explorerWebPlace.Get();
    if (!screen.started || !place || !place->Handle() || !::IsWindowVisible(place->Handle())) {
        return;
    }
    screen.explorerWebPlace = {};
    gui::ContainerBase* page = place->Parent();
    auto* layout = page ? dynamic_cast<gui::GridLayout*>(page->Layout()) : nullptr;
    if (!layout) {
        return;
    }
    // The browser takes the focus as it comes in: it stays where the start put it.
    HWND focus = ::GetFocus();
    auto view = NewProgramWebView(*page);
    if (!view) {
        data::Log("WebView", "ERROR", view.error().Text());
        return;
    }
    place->SetVisible(false);
    place->SetName("");
    (*view)->SetName("WebView");
    screen.explorerWebView = gui::Weak(**view);
    data::Must(layout->SetRange(*view, {0, 1, 3, 1}));
    data::Must(layout->Update(true));
    if (focus && ::GetFocus() != focus) {
        ::SetFocus(focus);
    }
}

void AddExplorerPage(MainScreen& screen, gui::TabWidget& viewTabs, bool editURL,
                     ProgramMedia* media, SidePanes& panes) {
    MainWindowParts& h = screen.context.window;
    gui::TabPage* page =
        AddTabPage(viewTabs, "Explorer", "folder", Box::Default, palette::vlyellow);
    auto grid = std::make_unique<gui::GridLayout>();
    gui::GridLayout& layout = *grid;
    data::Must(layout.SetMargins({9, 9, 9, 9}));
    data::Must(layout.SetSpacing(6));
    data::Must(page->SetLayout(std::move(grid)));

    gui::ImageView* back = data::Must(gui::ImageView::New(*page));
    back->SetName("Backward");
    data::Must(back->SetImage(ResourceIcon("backward"), false));
    back->MouseDown().Attach([&panes](int, int, gui::MouseButton) { panes.BackwardDir(); });
    h.urlEdit = data::Must(gui::LineEdit::New(*page));
    h.urlEdit->SetName("URL");
    h.urlEdit->SetEnabled(editURL);
    // What the user types stays as typed: it takes effect on Enter. Any change takes back the
    // red of a path that was not found.
    h.urlEdit->KeyDown().Attach([media, &h, &current = screen.context.current](std::uint16_t key) {
        if (key != VK_RETURN) return;
        // A web address plays as a stream; anything else is a folder or file to go to.
        const std::string typed = h.urlEdit->Text();
        if (media && data::IsExternalURL(typed)) {
            PlayTypedWebStream(*media, typed);
        } else {
            ViewTypedURL(h, current);
        }
    });
    h.urlEdit->TextChanged().Attach([&h] { h.urlEdit->SetTextColor(gui::Color{}); });
    gui::ImageView* forward = data::Must(gui::ImageView::New(*page));
    forward->SetName("Forward");
    data::Must(forward->SetImage(ResourceIcon("forward"), false));
    forward->MouseDown().Attach([&panes](int, int, gui::MouseButton) { panes.ForwardDir(); });
    data::Must(layout.SetRange(back, {0, 0, 1, 1}));
    data::Must(layout.SetRange(h.urlEdit, {1, 0, 1, 1}));
    data::Must(layout.SetRange(forward, {2, 0, 1, 1}));
    data::Must(layout.SetColumnStretchFactor(1, 100));

    // The browser's place, until the page shows (MakeExplorerWebViewWhenShown).
    gui::Composite* place = NewComposite(*page, "WebView", Orientation::Vertical, Box::Tight);
    screen.explorerWebPlace = gui::Weak(*place);
    data::Must(layout.SetRange(place, {0, 1, 3, 1}));
    data::Must(layout.SetRowStretchFactor(1, 1));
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

// Builds the shown page of the tabs when it is still to be built, in one layout pass.
void BuildShownPage(gui::MainWindow& window, UnbuiltPages& pages, gui::TabWidget& tabs) {
    const int shown = tabs.CurrentIndex();
    if (shown < 0 || !pages.Waiting(&tabs.Pages()->At(shown))) {
        return;
    }
    window.SetSuspended(true);
    (void)pages.BuildCurrent(tabs);
    window.SetSuspended(false);
    // The page kept its size, so the window's layout pass leaves it be: its new contents are
    // placed here, or they stay where they were made, at no size.
    gui::TabPage& page = tabs.Pages()->At(shown);
    if (gui::Layout* layout = page.Layout()) {
        if (auto placed = layout->Update(false); !placed) {
            data::Log("BuildShownPage", page.Name(), "ERROR", placed.error().Text());
        }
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
    MakeExplorerWebViewWhenShown(screen);
    if (gui::WebView* explorer = screen.explorerWebView.Get(); explorer && tab == kViewTabExplorer)
        WebPending(*explorer);
    UpdateStatus(h, screen.context.current);
}

// The external player a Play List entry plays in, made when missing; none when it is not
// allowed or can't be made.
std::shared_ptr<media::MediaPlayer> PlayListExternalPlayer(ProgramMedia& media) {
    if (!media.EngineReady()) return nullptr;
    media.InitMediaPlayer();
    media.FollowSelection();
    const auto player = media.Players().External();
    return player && player->HasEngine() ? player : nullptr;
}

// The View tab, which the window shows at the start: the Explorer page at once, the others as
// they first show.
// The Play List page: the playlists and guides of the program, the shell's browser; until the
// viewer and the players exist a web page opens in the browser and a file plays nowhere.
void BuildPlayListPage(ProgramContext& context, gui::TabPage& page) {
    if (!context.media) return;
    (void)PlayListScreen::BuildInto(
        page, {.catalog = context.media->Catalog(),
               .guides = &context.media->Guides(),
               .navigation = &context.navigation,
               .clearDataFile = [&context] { context.current.File.Set(""); },
               .playWebStream =
                   [&context](const media::MediaPlayList& entry, media::MediaPlayList* list) {
                       const auto player = PlayListExternalPlayer(*context.media);
                       return player && player->LoadWebStream(entry.URL, entry.Title, list);
                   },
               .playFile =
                   [&context](std::string_view path, media::MediaPlayList* list) {
                       const auto player = PlayListExternalPlayer(*context.media);
                       if (!player || !player->Load(std::string(path), false, list)) return false;
                       player->Start();
                       return true;
                   },
               .webImage = std::bind_front(&ProgramMedia::DownLoadWebImage, context.media),
               .spawn = context.tasks.Spawner(),
               .playerNotices = &context.media->Notices(),
               .settingsChanged = &context.settings.PartChanged()});
}

void BuildViewPage(ProgramContext& context, const std::weak_ptr<MainScreen>& reach, bool editURL,
                   gui::TabPage& page) {
    MainWindowParts& h = context.window;
    MainScreen& screen = *reach.lock();
    h.viewTabs = NewTabs(page, "Views");
    h.viewer = nullptr;  // until the Editor page first shows
    AddExplorerPage(screen, *h.viewTabs, editURL, context.media, context.panes);
    (void)screen.pages.Add(*h.viewTabs, {"Editor", "modify", Box::Tight, kNoBackground,
                                         std::bind_front(BuildEditorPage, std::ref(context))});
    (void)screen.pages.Add(*h.viewTabs,
                           {"Play List", "script", Box::Tight, palette::vlyellow,
                            std::bind_front(BuildPlayListPage, std::ref(context)), "PlayList"});
    h.viewTabs->CurrentIndexChanged().Attach(WhileAlive(reach, OnViewTabChanged));
}

void BuildBalancePage(gui::TabPage& page) {
    (void)data::Must(BalanceScreen::BuildInto(page, BalanceTable()));
}

void BuildBillsPage(ProgramContext& context, const std::weak_ptr<MainScreen>& reach,
                    gui::TabPage& bills) {
    gui::TabWidget* billTabs = NewTabs(bills, "View");
    const auto billTable = [&](const char* title, const char* name, bool debit) {
        gui::TabPage* page =
            AddTabPage(*billTabs, title, name, "money", Box::Tight, palette::vlyellow);
        BillsScreen* table = data::Must(BillsScreen::BuildInto(
            *page, debit,
            {.navigation = context.navigation,
             .folder = context.current.Folder,
             .folderPeriod = [&current = context.current]() -> std::optional<std::string> {
                 if (!CurrentAccount() || !current.DirIsPeriod()) return std::nullopt;
                 return current.DirPeriodID();
             },
             .showingBills = [] { return CurrentMainTab() == kTabBills; },
             .currentBooking = [] { return BookingTable().CurrentBooking(); },
             .billDialog = [](Bill& bill) { return RunBillDialog(bill); }}));
        if (auto screen = reach.lock()) screen->bills.push_back(table->weak_from_this());
    };
    billTable("Debit (+)", "Debit", true);
    billTable("Credit (-)", "Credit", false);
    gui::TabPage* bank =
        AddTabPage(*billTabs, "Bank (=)", "Bank", "money", Box::Tight, palette::vlyellow);
    (void)data::Must(BankScreen::BuildInto(*bank, BalanceTable().Banks()));
}

// Whether the current books hold a contact of that ID (the mail folders named after one).
bool IsBooksContact(std::string_view id) {
    const std::shared_ptr<Account> books = CurrentAccount();
    return books && books->ContactByID(id) != nullptr;
}

MailDialogLinks MailDialogLinksOf(ProgramContext& context);

// Whether the program's own viewer shows files of the extension (the mail view's attachments).
bool ViewsInside(std::string_view extension) {
    return FileTypes().Find(extension).ViewIntern;
}

void BuildEmailPage(ProgramContext& context, bool quickView, gui::TabPage& email) {
    gui::Splitter* mail = NewSplitter(email, "Vsplitter", Orientation::Vertical);
    SetStretch(*mail, 1);
    gui::Splitter* boxes = NewSplitter(*mail, "Hsplitter", Orientation::Horizontal);
    SetMinMax(*boxes, {200, 200});
    gui::Composite* preview = NewComposite(*mail, "View", Orientation::Vertical, Box::Tight);
    SetMinMax(*preview, {200, 200});
    MailScreen& screen =
        MailScreen::BuildInto(*boxes, context.area, context.mail, IsBooksContact,
                              {.engine = context.mailEngine,
                               .viewPlace = preview,
                               .navigation = &context.navigation,
                               .folderChanged = &context.current.Folder.Changed(),
                               .shown = [] { return CurrentMainTab() == kTabEmail; },
                               .dialog = MailDialogLinksOf(context),
                               .viewsInside = ViewsInside});
    context.window.mailScreen = screen.weak_from_this();
    preview->SetVisible(quickView);
    if (quickView) {
        FixSplitterItems(*mail, 1, 0);
    }
}

// The colour labels of the current books, else of the settings record.
std::vector<ColorLabel> ShownColorLabels() {
    if (const std::shared_ptr<Account> books = CurrentAccount())
        return {books->Labels.begin(), books->Labels.end()};
    KestrelSettings& settings = kestrelSettings();
    return settings.Exclusive(
        [&] { return std::vector<ColorLabel>(settings.Labels.begin(), settings.Labels.end()); });
}

std::optional<mail::MailLabelColours> ShownMailLabel(std::string_view id) {
    for (const ColorLabel& label : ShownColorLabels()) {
        if (label.ID == id)
            return mail::MailLabelColours{.text = label.TextColor, .background = label.LabelColor};
    }
    return std::nullopt;
}

std::vector<std::string> ShownLabelChoices() {
    std::vector<std::string> choices;
    for (const ColorLabel& label : ShownColorLabels())
        choices.push_back(label.Text());
    return choices;
}

MailContactScreenLinks MailContactScreenLinksOf(ProgramContext& context) {
    return {.model = context.mail,
            .navigation = &context.navigation,
            .folderChanged = &context.current.Folder.Changed(),
            .spawn = context.tasks.Spawner(),
            .shown = [] { return CurrentMainTab() == kTabContacts; },
            .labels = ShownMailLabel,
            .labelChoices = ShownLabelChoices};
}

// What the mail dialog reaches of the program: the markdown templates and the contacts.
MailDialogLinks MailDialogLinksOf(ProgramContext& context) {
    MailDialogLinks links;
    links.templatesFolder = TemplatesFolder();
    links.contacts = {.model = context.mail,
                      .labels = ShownMailLabel,
                      .labelChoices = ShownLabelChoices,
                      .contactsChanged = [&window = context.window] {
                          if (auto contacts = window.mailContacts.lock()) contacts->ResetRows();
                      }};
    return links;
}

void BuildContactsPage(ProgramContext& context, gui::TabPage& contacts) {
    MainWindowParts& h = context.window;
    h.contactTabs = NewTabs(contacts, "Contacts");
    SetStretch(*h.contactTabs, 4);
    gui::TabPage* booking =
        AddTabPage(*h.contactTabs, "Booking", "money", Box::Default, palette::vlyellow);
    MasterScreenParts contactTable = ContactScreen();
    (void)data::Must(MasterDataScreen::BuildInto(*booking, std::move(contactTable.table),
                                                 std::move(contactTable.look)));
    gui::TabPage* email =
        AddTabPage(*h.contactTabs, "Email", "e-mail", Box::Tight, palette::vlyellow);
    MailContactScreen& mailContacts =
        MailContactScreen::BuildInto(*email, context.area, MailContactScreenLinksOf(context));
    h.mailContacts = mailContacts.weak_from_this();
    h.contactTabs->CurrentIndexChanged().Attach(
        [&h, &current = context.current] { UpdateStatus(h, current); });
}

// A page holding only its view above a comment box of that name.
void BuildViewAboveComment(const char* commentName, gui::TabPage& page) {
    AddViewAboveComment(page, commentName);
}

void BuildPostTypesPage(gui::TabPage& posts) {
    gui::Splitter* postSplit = NewSplitter(posts, "Splitter", Orientation::Vertical);
    SetStretch(*postSplit, 10);
    SetBackground(*postSplit, palette::lcyan);
    gui::TabWidget* postTabs = NewTabs(*postSplit, "Tabs");
    gui::TabPage* tree =
        AddTabPage(*postTabs, "Tree view", "tree", Box::Default, palette::vlyellow);
    gui::TabPage* table =
        AddTabPage(*postTabs, "Table view", "list", Box::Default, palette::vlyellow);
    gui::TextEdit* comment = NewCommentBox(*postSplit, "postComment", {100, 100});
    data::Must(BuildPostScreens(*tree, *table, *comment));
    FixSplitterItems(*postSplit, 0, 1);
}

void BuildStylesPage(MainWindowParts& h, gui::TabPage& styles) {
    h.styleTabs = NewTabs(styles, "Labels");
    SetStretch(*h.styleTabs, 4);
    gui::TabPage* labels =
        AddTabPage(*h.styleTabs, "Labels", "info", Box::Default, palette::vlyellow);
    MasterScreenParts labelTable = LabelScreen();
    (void)data::Must(MasterDataScreen::BuildInto(*labels, std::move(labelTable.table),
                                                 std::move(labelTable.look)));
    gui::TabPage* notes =
        AddTabPage(*h.styleTabs, "Notes", "info", Box::Default, palette::vlyellow);
    (void)data::Must(NoteStyleTableView::New(*notes, kestrelSettings().EditStyles));
    AddTabPage(*h.styleTabs, "HTML", "e-mail", Box::Default, palette::vlyellow);
}

void BuildPeriodsPage(ProgramContext& context, gui::TabPage& page) {
    const auto showPanes = [&window = context.window] {
        KestrelSettings& settings = kestrelSettings();
        if (settings.Exclusive([&] { return std::exchange(settings.ViewNav, true); })) return;
        CheckViewSettings(window);
    };
    PeriodsScreen* screen = data::Must(PeriodsScreen::BuildInto(
        page, {context.books, context.navigation, context.current.Folder, showPanes}));
    context.window.periodsScreen = screen->weak_from_this();
}

void BuildBookingTypesPage(gui::TabPage& page) {
    MasterScreenParts types =
        BookingTypeScreen([]() -> const Booking* { return BookingTable().CurrentBooking(); });
    (void)data::Must(
        MasterDataScreen::BuildInto(page, std::move(types.table), std::move(types.look)));
}

// The 22 groups of the settings cost more than the rest of the window together.
void BuildSettingsPage(ProgramContext& context, gui::TabPage& page) {
    const SettingsPageServices services{
        .area = context.area,
        .speech = context.speech,
        .weather = context.weather,
        .sleep = [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); },
        .spawn = context.tasks.Spawner(),
        .current = context.current,
        .mail = context.mail};
    (void)data::Must(SettingsScreen::BuildInto(page, services));
}

void BuildDiaryPage(ProgramContext& context, gui::TabPage& page) {
    context.window.diaryScreen = &DiaryScreen::BuildInto(page, context.area, context.diary);
}

// The thirteen main tabs in their order, as the areas give them: the view, the books' (Balance,
// Bills), mail's (Email, Contacts), the diary's, the tools', then the books' Periods and the
// five settings tabs.
std::vector<TabRow> MainTabRows(ProgramContext& context, const std::weak_ptr<MainScreen>& screen,
                                const BuildSettings& build) {
    const auto cyan = palette::lcyan;
    return {
        {"View", "eye", Box::Default, cyan,
         std::bind_front(BuildViewPage, std::ref(context), screen, build.editURL)},
        {"Balance", "sum", Box::Default, cyan, BuildBalancePage},
        {"Bills", "money", Box::Default, cyan,
         std::bind_front(BuildBillsPage, std::ref(context), screen)},
        {"Email", "e-mail", Box::Tight, cyan,
         std::bind_front(BuildEmailPage, std::ref(context), build.quickView)},
        {"Contacts", "contact", Box::Default, cyan,
         std::bind_front(BuildContactsPage, std::ref(context))},
        {"Diary", "notes", Box::Tight, cyan, std::bind_front(BuildDiaryPage, std::ref(context))},
        {"Tools", "work", Box::Default, cyan,
         std::bind_front(BuildViewAboveComment, "toolComment")},
        {"Periods", "calendar", Box::NoMargins, cyan,
         std::bind_front(BuildPeriodsPage, std::ref(context))},
        {"Post types", "info", Box::Default, cyan, BuildPostTypesPage},
        {"Booking types", "info", Box::Default, cyan, BuildBookingTypesPage},
        {"Document types", "info", Box::Default, cyan,
         std::bind_front(BuildViewAboveComment, "documentTypeComment")},
        {"Styles", "yellow star", Box::Default, cyan,
         std::bind_front(BuildStylesPage, std::ref(context.window))},
        {"Settings", "tune", Box::Default, palette::vlgray,
         std::bind_front(BuildSettingsPage, std::ref(context))},
    };
}

// The main tabs from the table; the first one shown is built at once.
void AddMainTabs(ProgramContext& context, gui::ContainerBase& view,
                 const std::shared_ptr<MainScreen>& screen, const BuildSettings& build) {
    MainWindowParts& h = context.window;
    h.contactTabs = h.styleTabs = nullptr;
    h.mainTabs = NewTabs(view, "Tabs");
    SetStretch(*h.mainTabs, 4);
    std::vector<TabRow> rows = MainTabRows(context, screen, build);
    // The window opens on the View tab, whose widgets the rest of the start reaches: it is built
    // at once.
    std::function<void(gui::TabPage&)> buildView = std::exchange(rows[kTabView].build, {});
    std::vector<gui::TabPage*> added;
    for (TabRow& row : rows) {
        added.push_back(screen->pages.Add(*h.mainTabs, std::move(row)));
    }
    buildView(*added[kTabView]);
    h.settingsTabs = {added[kTabPostTypes], added[kTabBookingTypes], added[kTabDocumentTypes],
                      added[kTabStyles], added[kTabSettings]};
}

void AddViewArea(ProgramContext& context, gui::ContainerBase& parent,
                 const std::shared_ptr<MainScreen>& screen, const BuildSettings& build) {
    MainWindowParts& h = context.window;
    gui::Composite* view = NewComposite(parent, "View", Orientation::Vertical, Box::Tight);
    const ScreenExtent extent = Screensize(0, 0, 0);
    SetMinMax(*view, {200, 400}, {extent.width, extent.height});
    data::Must(view->SetAlwaysConsumeSpace(true));
    SetStretch(*view, 5);
    h.statusBar = data::Must(gui::Label::New(*view));
    h.statusBar->SetName("Status");
    data::Must(h.statusBar->SetText("~"));
    AddMainTabs(context, *view, screen, build);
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
    if (tab == kTabBills) {
        for (const std::weak_ptr<BillsScreen>& bills : screen.bills) {
            if (auto shown = bills.lock()) shown->BillsShown();
        }
    }
    // The contacts follow the current folder while shown; opening the tab catches up.
    // Shown, their counts catch up with what the listings brought.
    if (auto mailContacts = h.mailContacts.lock(); mailContacts && tab == kTabContacts) {
        mailContacts->Recount();
        mailContacts->SelectContactByDir(screen.context.current.Folder.Get());
    }
    // So does the Email tab's mail of a mail folder, once the page that may just have been built
    // has its size and rows.
    if (tab == kTabEmail) {
        GUA([&h, &current = screen.context.current] {
            if (auto mailScreen = h.mailScreen.lock())
                mailScreen->SelectMailByDir(current.Folder.Get());
        });
    }
    screen.context.viewTabs.ShowSelected();
    if (h.playCommands) h.playCommands->UpdateMediaPlayerControls();
    UpdateStatus(h, screen.context.current);
    MakeExplorerWebViewWhenShown(screen);
}

// The started handler: the window is shown, its loop not yet running.
void OnStarted(ProgramContext& context, MainScreen& screen) {
    context.updates.CheckForUpdate(false);
    RestorePreviousSelection(context.current);
    SetPsMain(ProgramState::Running);
    SpeakAssist("Started");
    // Once the loop runs, after the work the start has queued.
    screen.started = true;
    gui::Synchronize<gui::MainWindow>(gui::Weak(*context.window.mainWindow),
                                      [reach = screen.weak_from_this()](gui::MainWindow&) {
                                          if (auto alive = reach.lock())
                                              MakeExplorerWebViewWhenShown(*alive);
                                      });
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
    window.AddDisposable(screen);
    // Posts wait for the window's loop from now on.
    ProgramPoster()->Open(window);
    data::Must(window.SetTitle(kProductTitle));
    DressWindow(window);
    SetMinMax(window, {600, 400});
    SetBoxLayout(*window.ClientComposite(), Orientation::Horizontal, Box::Tight);
    // One layout pass once everything is in place, not one per widget added.
    window.SetSuspended(true);

    gui::Splitter* main =
        NewSplitter(*window.ClientComposite(), "Splitter", Orientation::Horizontal);
    SetBackground(*main, palette::vlyellow);
    AddSidePanes(*main, build.slender, build.panes, context);
    AddViewArea(context, *main, screen, build);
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
    const data::Subscription booksMade =
        context.books.Changed().Subscribe([weak = std::weak_ptr(booksPane)](const std::string&) {
            (void)ProgramPoster()->Post([weak] {
                if (const auto monitor = weak.lock()) monitor->Recheck();
            });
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

namespace {

// Where the current folder stands for the choice of tab: a mail's folder, a correspondent's folder
// directly in an account's mails folder, a period of the current books.
TabPlace CurrentTabPlace(const MainWindowParts& window, const CurrentPaths& current) {
    TabPlace place{.DirIsPeriod = current.DirIsPeriod()};
    if (const mail::MailModel* mail = window.mail) {
        const mail::MailFolderRules folders(*mail);
        const std::string dir = current.Folder.Get();
        place.DirIsMail = folders.IsMailMessageFolder(dir);
        place.DirInMailProvider = folders.IsInMailsFolder(dir);
    }
    return place;
}

}  // namespace

void GotoTab(const MainWindowParts& window, const CurrentPaths& current,
             std::initializer_list<int> candidates) {
    gui::TabWidget* tabs = window.mainTabs;
    const int shown = tabs ? tabs->CurrentIndex() : kTabNone;
    const TabPlace place = CurrentTabPlace(window, current);
    if (auto choice = GotoTabChoice(shown, candidates, place); choice && tabs) {
        (void)tabs->SetCurrentIndex(*choice);
    }
}

void CloseProgram(const MainWindowParts& window) {
    if (window.mainWindow && !window.mainWindow->IsDisposed()) {
        window.mainWindow->SendMessage(WM_CLOSE, 0, 0);
    }
}

void CheckViewSettings(MainWindowParts& h) {
    if (IsDebugMode()) {
        data::Log("CheckViewSettings");
    }
    KestrelSettings& settings = kestrelSettings();
    SettingsFields view = settings.Exclusive([&] {
        SettingsFields copy;
        copy.ViewNav = settings.ViewNav;
        copy.ViewSettings = settings.ViewSettings;
        copy.ViewSelectedFiles = settings.ViewSelectedFiles;
        copy.ViewFileInExplorer = settings.ViewFileInExplorer;
        copy.ViewFileInEditor = settings.ViewFileInEditor;
        copy.ViewDeleted = settings.ViewDeleted;
        copy.Visual = settings.Visual;
        return copy;
    });
    if (view.ViewNav) BuildPaneViews(h);
    if (view.ViewNav != ShowingNav(h)) {
        if (h.comSplit) {
            h.comSplit->SetVisible(view.ViewNav);
        } else {
            for (gui::WidgetBase* pane : h.com) {
                if (pane) {
                    pane->SetVisible(view.ViewNav);
                }
            }
        }
    }
    if (view.ViewNav) {
        SetBookingsVisible(h, CurrentAccount() != nullptr);
    }
    const std::pair<gui::ActionPtr*, bool> marks[] = {
        {&h.actionViewNav, view.ViewNav},
        {&h.actionViewSettings, view.ViewSettings},
        {&h.actionViewSelected, view.ViewSelectedFiles},
        {&h.actionViewExplorer, view.ViewFileInExplorer},
        {&h.actionViewEditor, view.ViewFileInEditor},
        {&h.actionViewDeleted, view.ViewDeleted},
    };
    for (const auto& [action, checked] : marks) {
        if (*action) {
            (void)(*action)->SetChecked(checked);
        }
    }
    if (!h.mainTabs || !h.settingsTabs[0]) {
        return;
    }
    gui::TabPageList& pages = *h.mainTabs->Pages();
    switch (SettingsTabsChangeFor(view.ViewSettings, pages.Contains(*h.settingsTabs[0]))) {
        case SettingsTabsChange::Append:
            for (gui::TabPage* page : h.settingsTabs) {
                (void)pages.Add(*page);
            }
            break;
        case SettingsTabsChange::Remove: {
            // Taking a page out makes the first page current: the page that was current (the
            // restored main tab at the start) stays so when it is not one of those taken out.
            const int index = h.mainTabs->CurrentIndex();
            gui::TabPage* current = index >= 0 ? &pages.At(index) : nullptr;
            for (gui::TabPage* page : h.settingsTabs) {
                (void)pages.Remove(*page);
            }
            if (current && pages.Contains(*current)) {
                (void)h.mainTabs->SetCurrentIndex(pages.Index(*current));
            }
            break;
        }
        case SettingsTabsChange::None:
            break;
    }
}

void SetBookingsVisible(MainWindowParts& h, bool books) {
    if (!h.com[2] || !ShowingNav(h)) {
        return;
    }
    KestrelSettings& settings = kestrelSettings();
    const bool show =
        books || !settings.Exclusive([&] { return settings.Visual.HideBookingTable; });
    if (gui::OwnVisible(*h.com[2]) == show) {
        return;
    }
    h.com[2]->SetVisible(show);
    for (gui::TextEdit* comment : {h.dirComment, h.fileComment}) {
        if (comment) {
            comment->SetVisible(show);
        }
    }
}

void CheckSpeechSettings(SpeechServices& speech) {
    if (IsDebugMode()) {
        data::Log("CheckSpeechSettings");
    }
    speech.CheckSpeechSettings();
}

void CheckDiarySettings(MainWindowParts& window) {
    // A Diary tab not yet shown marks its options when it is built.
    if (window.diaryScreen) window.diaryScreen->CheckDiarySettings();
}

void ToggleView(MainWindowParts& window, Navigation& navigation, ViewToggle toggle) {
    KestrelSettings& settings = kestrelSettings();
    bool settingsOn = settings.Exclusive([&] {
        ApplyViewToggle(settings, toggle);
        return settings.ViewSettings;
    });
    CheckViewSettings(window);
    if (toggle == ViewToggle::Settings && settingsOn) {
        navigation.GotoTab({kTabSettings});
    }
    if (auto viewTab = ViewTabAfter(toggle); viewTab && window.viewTabs) {
        navigation.GotoTab({kTabView});
        (void)window.viewTabs->SetCurrentIndex(*viewTab);
    }
}

}  // namespace kestrel
