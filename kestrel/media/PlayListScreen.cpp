/*
 * Shows a play list as a page and keeps it in step with the browser's state, the players and the
 * settings. BuildInto makes the screen, subscribes it to its events, builds the widgets from
 * declarative descriptions and hands the screen to the page. Input goes from the widgets to the
 * PlayListBrowser, which answers through the callbacks made in Hooks(); these update the table,
 * the fields and the buttons. The descriptions write raw pointers into slots_, so Built() or
 * BelowBuilt() must follow a build to take them over before other methods touch the widgets. Logos
 * are fetched on a task and shown back on the GUI thread.
 */
#include "kestrel/media/PlayListScreen.h"

#include <utility>

#include "data/Log.h"
#include "data/Must.h"
#include "gui/containers/gridlayout.h"
#include "gui/core/keyboard.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/image.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/PlaylistDialog.h"
#include "kestrel/media/WebPicture.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

using media::PlayListColumn;

// Sizes the logo view and also fixes the height of the whole top band, so a taller logo leaves
// less room for the table.
constexpr gui::Size kLogoSize{160, 90};
constexpr gui::Size kButtonRowMax{0, 40};
constexpr gui::Size kShortcutMin{50, 30}, kShortcutMax{300, 30};
constexpr int kFieldStretch = 20;

// One column of the table as TableDescription() turns it into a widget column; `centred` false
// leaves the default alignment.
struct PlayListColumnSpec {
    const char* name;
    const char* title;
    int width;
    bool centred;
};
// The order here is the order on screen, as the table does not let the user move columns. URL
// stands last and is therefore the column LastColumnStretched applies to.
constexpr PlayListColumnSpec kPlayListColumns[] = {{"number", "#", 60, true},
                                                   {"title", "Title", 500, false},
                                                   {"duration", "Duration", 80, true},
                                                   {"by", "By", 400, false},
                                                   {"URL", "URL", 100, false}};

// The placeholder picture of an entry without a logo.
std::string PlaceholderPicture() {
    return ResourceFile("camera.png");
}

// The flag is read inside Exclusive, as the settings record is shared with other parts of the
// program.
bool GuideShown(KestrelSettings& settings) {
    return settings.Exclusive([&settings] { return settings.MediaPlayer.ShowGuide; });
}

// Takes the widget out of its container, which destroys it with its window and children.
void RemovePlayListWidget(gui::ContainerBase& parent, gui::WidgetBase& widget) {
    (void)parent.Children()->Remove(widget);
    (void)parent.ReleaseOwned(widget);
}

}  // namespace

// The members are initialised in the order the class declares them: the browser takes its catalog
// from services_, because the parameter has been moved from, and the model needs the finished
// browser. Hooks() runs before browser_ and model_ are set, which works because its callbacks
// merely capture `this`; none that uses those members may be called until construction is over.
PlayListScreen::PlayListScreen(PlayListScreenServices services)
    : services_(std::move(services)),
      browser_(std::make_unique<media::PlayListBrowser>(services_.catalog,
                                                        services_.catalog.Context(), Hooks())),
      model_(std::make_shared<PlayListTableModel>(*browser_)) {}

// The callbacks hold a plain `this`: the browser that receives them is owned by the screen. They
// look up services and widgets at the time of the call, so an empty service or a table that is
// being rebuilt is met there and not here.
media::PlayListBrowserHooks PlayListScreen::Hooks() {
    media::PlayListBrowserHooks hooks;
    hooks.resetRows = [this] { ResetRows(); };
    hooks.rowInserted = [this](int row) { model_->PublishRowsInserted(row, row); };
    hooks.rowRemoved = [this](int row) { model_->PublishRowsRemoved(row, row); };
    // Moving the table's current row leads on to Selected() through OnCurrentIndexChanged, which
    // refreshes the menu, the logo and the guide.
    hooks.setCurrentRow = [this](int row) {
        if (gui::TableView* table = table_.Get()) (void)table->SetCurrentIndex(row);
    };
    hooks.setButtonsEnabled = [this](bool enabled) { SetButtonsEnabled(enabled); };
    hooks.clearDataFile = [this] {
        if (services_.clearDataFile) services_.clearDataFile();
    };
    hooks.fileExists = [](std::string_view path) { return data::FileExists(path); };
    hooks.gotoFile = [this](std::string_view path) {
        if (services_.navigation) services_.navigation->GotoFile(path);
    };
    hooks.openWebsite = [this](std::string_view url) {
        if (services_.openWebsite) {
            services_.openWebsite(url);
        } else {
            (void)OpenWebsite(url);
        }
    };
    // An empty service yields false, the same answer as a service that did not open the entry;
    // playWebStream and playFile below follow the same rule.
    hooks.openInViewer = [this](const media::MediaPlayList& entry, media::MediaPlayList* list) {
        return services_.openInViewer && services_.openInViewer(entry, list);
    };
    hooks.playWebStream = [this](const media::MediaPlayList& entry, media::MediaPlayList* list) {
        return services_.playWebStream && services_.playWebStream(entry, list);
    };
    hooks.playFile = [this](std::string_view path, media::MediaPlayList* list) {
        return services_.playFile && services_.playFile(path, list);
    };
    hooks.hasProgramGuide = [this](std::string_view channelID) {
        return services_.guides && services_.guides->HasProgramGuide(channelID);
    };
    // True just for a dialog closed with OK. A dialog that fails to run is logged and then counts
    // like a cancelled one. DialogStarted is read at the call, so it may be set after the screen
    // was built.
    hooks.runEntryDialog = [this](media::MediaPlayList& entry) {
        const auto result =
            RunPlaylistDialog(entry, services_.catalog.Context().settings, DialogStarted);
        if (!result) data::Log("RunPlaylistDialog", "ERROR", result.error().Text());
        return result && *result == gui::DlgCmdOK;
    };
    return hooks;
}

// The screen must be made by make_shared, since ShowLogo() relies on weak_from_this(). The
// callbacks capture a plain reference to it; their subscriptions are members of the screen and so
// end with it. The returned reference is valid as long as the page holds the screen.
PlayListScreen& PlayListScreen::BuildInto(gui::ContainerBase& page,
                                          PlayListScreenServices services) {
    auto screen = std::make_shared<PlayListScreen>(std::move(services));
    PlayListScreen& s = *screen;
    if (s.services_.playerNotices) {
        s.followed_ = s.services_.playerNotices->Subscribe(
            [&s](media::PlayerNotice notice, const std::shared_ptr<media::MediaPlayer>& player) {
                if (player) s.FollowPlayer(notice, *player);
            });
    }
    if (s.services_.settingsChanged) {
        s.settingsFollowed_ = s.services_.settingsChanged->Subscribe(
            [&s](SettingsPart part) { s.FollowSettings(part); });
    }
    data::Must(decl::BuildInto(page, s.Description()));
    // Needs the slots that the build above has just filled.
    s.Built();
    // Hands the page its share of the screen; without it the screen would be destroyed on return,
    // as `screen` is the sole lasting owner here.
    page.AddDisposable(screen);
    return s;
}

// List and index are taken in one Read so that they belong to the same moment of the player. An
// index outside the shown rows is ignored: with 12 rows, 0 to 11 are accepted, while -1 and 12 are
// not.
void PlayListScreen::FollowPlayer(media::PlayerNotice notice, const media::MediaPlayer& player) {
    const auto [list, index] = player.Read([](const media::PlayerFields& s) {
        return std::pair{s.list, s.playListIndex};
    });
    // Set comes before the comparison below, so that a newly started list can already be the shown
    // one when its entry is chosen.
    if (notice == media::PlayerNotice::ShowList) browser_->Set(list);
    // The entry may be known before the list shows, or only after.
    if ((notice == media::PlayerNotice::ShowList || notice == media::PlayerNotice::PathChanged) &&
        list && browser_->List() == list && index >= 0 && index < browser_->RowCount()) {
        // With a table the choice goes through its current row, whose change handler tells the
        // browser. Without one the browser is told directly, so the choice is not lost.
        if (gui::TableView* table = table_.Get()) {
            (void)table->SetCurrentIndex(static_cast<int>(index));
        } else {
            (void)browser_->Select(static_cast<int>(index));
        }
    }
}

// Describes the page as a grid with the top band in row 0 and the part from Below() in row 1. No
// widget exists yet; the AssignTo addresses point into slots_ and are written during the build.
std::vector<decl::Widget> PlayListScreen::Description() {
    const decl::SolidColorBrush yellow{gui::Color{palette::vlyellow}};
    // A caption in column 0 and a disabled edit field in column 1, for display without typing. The
    // caption also serves as the field's widget name.
    const auto field = [](const char* caption, int row, gui::LineEdit** slot) {
        return std::vector<decl::Widget>{
            decl::Label{.Place = {.Row = row}, .Text = caption},
            decl::LineEdit{.Window = {.Enabled = false, .Name = caption},
                           .Place = {.Column = 1, .Row = row},
                           .AssignTo = slot}};
    };
    // The button row takes row 0 across both columns, which is why the fields start at row 1.
    std::vector<decl::Widget> fields = {
        decl::Composite{.Window = {.MaxSize = {kButtonRowMax.Width, kButtonRowMax.Height},
                                   .Name = "PlayListButtons"},
                        .Place = {.ColumnSpan = 2},
                        .Layout = decl::Flow{.MarginsZero = true},
                        .Children = ButtonRow(),
                        .AssignTo = &slots_.buttonRow}};
    for (auto&& made : {field("Title", 1, &slots_.title), field("By", 2, &slots_.by)})
        fields.insert(fields.end(), made.begin(), made.end());
    // The logo beside the buttons and the fields, in a band as high as the logo: in one grid the
    // logo's height would be every row's it spans.
    decl::Composite top{
        .Window = {.MaxSize = {0, kLogoSize.Height},
                   .MinSize = {0, kLogoSize.Height},
                   .Name = "PlayListTop"},
        .Place = {.ColumnSpan = 3},
        .Layout = decl::HBox{},
        .Children = {decl::ImageView{.Window = {.Background = yellow,
                                                .MaxSize = {kLogoSize.Width, kLogoSize.Height},
                                                .MinSize = {kLogoSize.Width, kLogoSize.Height},
                                                .Name = "PlayListLogo"},
                                     .AssignTo = &slots_.logo,
                                     .Margin = 0,
                                     .Mode = gui::ImageViewModeCenter},
                     decl::Composite{.Layout = decl::Grid{.MarginsZero = true},
                                     .Children = std::move(fields)}}};
    return {decl::Composite{.Window = {.Background = yellow, .Name = "PlayListScreen"},
                            .Layout = decl::Grid{},
                            .Children = {std::move(top), Below()},
                            .AssignTo = &slots_.screen}};
}

// Runs at the first build and again when the buttons' settings change, so it starts its two
// shortcut lists afresh. The buttons in them stay null until the build has run and the caller has
// copied the slots over.
std::vector<decl::Widget> PlayListScreen::ButtonRow() {
    const auto arrow = [](const char* name, const char* icon, std::function<void()> run) {
        return decl::ImageView{
            .Window = {.Name = name,
                       .OnMouseDown = [run = std::move(run)](int, int,
                                                             gui::MouseButton) { run(); }},
            .Image = ResourceIconValue(icon)};
    };
    std::vector<decl::Widget> row = {decl::HSpacer{},
                                     arrow("Backward", "backward", [this] { browser_->Goback(); })};
    KestrelSettings& settings = services_.catalog.Context().settings;
    // The lambda returns the list by value, so the loop below works on a copy while the settings
    // are no longer held.
    const auto records = settings.Exclusive([&settings] { return settings.Play.ListButtons; });
    shortcuts_.clear();
    slots_.shortcuts.clear();
    // AssignTo keeps the address of an element of this vector, so it must not reallocate while the
    // loop appends. The reserved size counts null records too and is therefore always enough.
    slots_.shortcuts.reserve(records.size());
    for (const std::shared_ptr<MediaPlayListButton>& record : records) {
        // A null record gets no entry in either list, which keeps their indexes matched: of three
        // records with the second null, the first and third become 0 and 1 in both.
        if (!record) continue;
        shortcuts_.push_back({record, nullptr});
        slots_.shortcuts.push_back(nullptr);
        // The handler shares ownership of the record and reads its name and address at the click,
        // while the label is the name as it was at the build.
        row.push_back(decl::PushButton{
            .Window = {.MaxSize = {kShortcutMax.Width, kShortcutMax.Height},
                       .MinSize = {kShortcutMin.Width, kShortcutMin.Height}},
            .OnClicked = [this, record] { browser_->GotoShortcut(record->Name, record->URL); },
            .Text = record->Name,
            .AssignTo = &slots_.shortcuts.back()});
    }
    row.push_back(arrow("Forward", "forward", [this] { browser_->GotoSelected(); }));
    row.push_back(decl::HSpacer{});
    return row;
}

// Fills one of two slots, split with the guide or below without it, and BelowBuilt() tells from
// them which was made. guide_ is dropped first, so afterwards it is non-null exactly when the pane
// was described; FollowSettings() relies on that.
decl::Widget PlayListScreen::Below() {
    const decl::WidgetFields place{.ColumnSpan = 3, .Row = 1};
    guide_.reset();
    if (services_.guides && GuideShown(services_.catalog.Context().settings)) {
        guide_ = std::make_shared<MediaGuideTableModel>(
            *services_.guides, services_.catalog.Context().settings,
            services_.catalog.Context().asker, services_.now);
        // The guide keeps its width when the window is resized.
        return decl::HSplitter{.Window = {.Name = "HSplitter"},
                               .Place = place,
                               .Children = {TableDescription(), guide_->Pane()},
                               .AssignTo = &slots_.split,
                               .LastFixed = 1};
    }
    return decl::Composite{.Window = {.Name = "Composite"},
                           .Place = place,
                           .Layout = decl::VBox{},
                           .Children = {TableDescription()},
                           .AssignTo = &slots_.below};
}

decl::Widget PlayListScreen::TableDescription() {
    std::vector<decl::TableViewColumn> columns;
    for (const PlayListColumnSpec& spec : kPlayListColumns)
        columns.push_back({.Name = spec.name,
                           .Title = spec.title,
                           .Alignment = spec.centred ? gui::AlignCenter : gui::AlignDefault,
                           .Width = spec.width});
    // The model is shared and outlives the table, so a table made again after a guide switch shows
    // the same rows. The handlers go to the browser, directly or through KeyUp() and Selected().
    return decl::TableView{.Window = {.ContextMenuItems = TableMenu(),
                                      .Name = "PlaylistTableView",
                                      .OnKeyUp = [this](std::uint16_t key) { KeyUp(key); }},
                           .AssignTo = &slots_.table,
                           .Columns = std::move(columns),
                           .ColumnsOrderable = false,
                           .LastColumnStretched = true,
                           .Model = model_,
                           .MultiSelection = true,
                           .OnCurrentIndexChanged = [this] { Selected(); },
                           .OnItemActivated = [this] { browser_->OpenSelected(); },
                           .SelectionHiddenWithoutFocus = true};
}

// Browse, Goto and Play keep their actions in members because Selected() shows or hides them to
// suit the chosen row. The other entries pass a null slot, as nothing here changes them later.
std::vector<decl::MenuItem> PlayListScreen::TableMenu() {
    const auto entry = [](gui::ActionPtr* slot, const char* text, const char* icon,
                          std::function<void()> run) {
        return decl::Action{.AssignTo = slot,
                            .Text = text,
                            .Image = ResourceIconValue(icon),
                            .OnTriggered = std::move(run)};
    };
    return {entry(&browseAction_, "Browse", "www", [this] { browser_->BrowseSelected(); }),
            entry(&gotoAction_, "Goto", "document", [this] { browser_->GotoSelected(); }),
            entry(&playAction_, "Play", "play", [this] { browser_->PlaySelected(); }),
            decl::Separator{},
            entry(nullptr, "Edit", "modify", [this] { browser_->EditSelected(); }),
            entry(nullptr, "Insert", "create", [this] { browser_->Insert(); }),
            entry(nullptr, "Delete", "delete", [this] { browser_->DeleteSelected(); })};
}

// Turns the raw slots into weak references and then gives the page its first content. The
// references come first because ShowLogo() and ResetRows() reach the widgets through them and do
// nothing for one that is not set.
void PlayListScreen::Built() {
    screen_ = gui::Weak(*slots_.screen);
    buttonRow_ = gui::Weak(*slots_.buttonRow);
    logo_ = gui::Weak(*slots_.logo);
    title_ = gui::Weak(*slots_.title);
    by_ = gui::Weak(*slots_.by);
    // Both lists were filled side by side in ButtonRow(), so the same index means the same
    // shortcut. SetButtonsEnabled() uses these pointers unchecked and must come later.
    for (std::size_t k = 0; k < shortcuts_.size(); ++k)
        shortcuts_[k].button = slots_.shortcuts[k];
    // The rows and columns that take the room left: the table's row, the fields' column.
    if (auto* grid = dynamic_cast<gui::GridLayout*>(slots_.screen->Layout()))
        data::Must(grid->SetRowStretchFactor(1, 1));
    // The title field's parent is the composite holding the field grid; its column 1 has the edit
    // fields.
    if (auto* fields = dynamic_cast<gui::GridLayout*>(slots_.title->Parent()->Layout()))
        data::Must(fields->SetColumnStretchFactor(1, kFieldStretch));
    BelowBuilt();
    // Null shows the placeholder and starts no task.
    ShowLogo(nullptr);
    ResetRows();
    SetButtonsEnabled(true);
}

// Exactly one of the two slots is set by a build of Below(). Both are cleared afterwards, since a
// leftover would mislead the next call: after a switch from guide to no guide, an old split
// pointer would be picked instead of the new composite.
void PlayListScreen::BelowBuilt() {
    below_ = slots_.split ? gui::Weak<gui::WidgetBase>(*slots_.split)
                          : gui::Weak<gui::WidgetBase>(*slots_.below);
    table_ = gui::Weak(*slots_.table);
    slots_.split = nullptr;
    slots_.below = nullptr;
}

// Rebuilds just the part the change concerns, and does nothing after Dispose() or once the
// screen's widget is gone.
void PlayListScreen::FollowSettings(SettingsPart part) {
    gui::Composite* screen = screen_.Get();
    if (disposed_ || !screen) return;
    if (part == SettingsPart::PlayListButtons) {
        gui::Composite* row = buttonRow_.Get();
        if (!row) return;
        // The row is emptied first because the build adds to what the container holds. Taking the
        // first child until none is left also removes the arrows and spacers, which ButtonRow()
        // makes again.
        while (row->Children()->Len() > 0)
            RemovePlayListWidget(*row, row->Children()->At(0));
        data::Must(decl::BuildInto(*row, ButtonRow()));
        for (std::size_t k = 0; k < shortcuts_.size(); ++k)
            shortcuts_[k].button = slots_.shortcuts[k];
        // The new buttons know nothing of the earlier state, so the last one asked for is applied
        // again.
        SetButtonsEnabled(buttonsEnabled_);
        return;
    }
    // The guide switched on or off: the table is made again beside the guide pane or alone.
    if (part != SettingsPart::MediaPlayer ||
        (services_.guides && GuideShown(services_.catalog.Context().settings)) ==
            (guide_ != nullptr))
        return;
    // The old part goes before the new one is built, as both are placed in row 1 of the screen's
    // grid.
    if (gui::WidgetBase* below = below_.Get()) RemovePlayListWidget(*screen, *below);
    // Until BelowBuilt() sets it again, code that tests table_ skips the table and does not reach
    // for the removed one.
    table_ = {};
    data::Must(decl::BuildInto(*screen, {Below()}));
    BelowBuilt();
    // Tells the new table its rows and gives it back the browser's current row, which the lookup
    // below then reads.
    ResetRows();
    if (const media::MediaPlayList* entry = browser_->Entry(Table().CurrentIndex())) {
        // A newly made guide pane has not been told of an entry chosen earlier.
        if (guide_) guide_->Load(entry->By);
    }
}

// Return and Space do the same as activating a row; Insert and Delete match the context menu's
// entries. Other keys are left alone here.
void PlayListScreen::KeyUp(std::uint16_t key) {
    switch (key) {
        case VK_RETURN:
        case VK_SPACE:
            browser_->OpenSelected();
            break;
        case VK_INSERT:
            browser_->Insert();
            break;
        case VK_DELETE:
            browser_->DeleteSelected();
            break;
        default:
            break;
    }
}

// Runs when the table's current row changes. The browser is told first, because its answer decides
// which of the three menu entries show.
void PlayListScreen::Selected() {
    const int row = Table().CurrentIndex();
    const media::MediaPlayList* entry = browser_->Entry(row);
    // With no entry at the row, the menu, the logo and the guide stay as they were.
    if (!entry) return;
    const media::PlayListRowActions actions = browser_->Select(row);
    (void)browseAction_->SetVisible(actions.browse);
    (void)gotoAction_->SetVisible(actions.go);
    (void)playAction_->SetVisible(actions.play);
    ShowLogo(entry);
    if (guide_) guide_->Load(entry->By);
}

// The placeholder at once, so that no other entry's logo stays; an entry's logo address is then
// turned into a local picture on a task and shown when that entry is still the chosen one.
void PlayListScreen::ShowLogo(const media::MediaPlayList* entry) {
    const bool hasLogo = entry && !entry->LogoURL.empty();
    SetLogoPicture(PlaceholderPicture(), hasLogo);
    // Both the fetcher and the task runner are needed; if either is missing, the placeholder
    // stays.
    if (!hasLogo || !services_.webImage || !services_.spawn) return;
    // The task gets its own copies of the fetcher and the address, as the entry may change or
    // vanish meanwhile, and a weak reference, so a slow fetch does not keep a closed page alive.
    // The hand-over is captured by reference and must outlive the task.
    services_.spawn([screen = weak_from_this(), fetch = services_.webImage,
                     address = entry->LogoURL, &gui = services_.catalog.Context().gui] {
        std::string path = fetch(address);
        // Widgets and the browser belong to the GUI thread, so the result is posted there before
        // anything of the screen is touched.
        gui.Post([screen, address, path = std::move(path)] {
            const std::shared_ptr<PlayListScreen> shown = screen.lock();
            gui::TableView* table = shown ? shown->table_.Get() : nullptr;
            if (!table) return;
            const media::MediaPlayList* chosen = shown->browser_->Entry(table->CurrentIndex());
            // The address is compared, not the entry. If the user moves from A to B while A's logo
            // loads, A's picture is dropped; if B has the same address as A, it is shown.
            if (chosen && chosen->LogoURL == address) shown->SetLogoPicture(path, true);
        });
    });
}

void PlayListScreen::SetLogoPicture(const std::string& path, bool zoom) {
    if (gui::ImageView* logo = logo_.Get()) (void)ShowWebPicture(*logo, path, zoom);
}

void PlayListScreen::SetButtonsEnabled(bool enabled) {
    // Remembered for FollowSettings(), which makes new buttons and must put them in the same
    // state.
    buttonsEnabled_ = enabled;
    for (const Shortcut& shortcut : shortcuts_)
        shortcut.button->SetEnabled(browser_->ShortcutEnabled(shortcut.record->URL, enabled));
}

// Brings the fields and the table in line with the browser's list; without a list both fields
// become empty. The fields are updated even when there is no table.
void PlayListScreen::ResetRows() {
    const media::MediaPlayList* list = browser_->List();
    if (gui::LineEdit* title = title_.Get()) (void)title->SetText(list ? list->Title : "");
    if (gui::LineEdit* by = by_.Get()) (void)by->SetText(list ? list->By : "");
    // Comes before the current row is set, so that the table knows the new rows when it is given
    // an index into them.
    model_->PublishRowsReset();
    gui::TableView* table = table_.Get();
    // The lookup keeps an index without an entry, as in an empty list, from being set on the
    // table.
    if (table && browser_->Entry(browser_->CurrentIndex()))
        (void)table->SetCurrentIndex(browser_->CurrentIndex());
}

}  // namespace kestrel
