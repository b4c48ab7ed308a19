#include "kestrel/media/PlayListScreen.h"

#include <utility>

#include "data/Log.h"
#include "data/Must.h"
#include "gui/containers/flowlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/core/keyboard.h"
#include "gui/graphics/image.h"
#include "gui/itemviews/tableviewcolumn.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/PlaylistDialog.h"
#include "kestrel/media/WebPicture.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

namespace {

using gui::Orientation;
using media::PlayListColumn;

constexpr gui::Size kLogoSize{160, 90};
constexpr gui::Size kButtonRowMax{0, 40};
constexpr gui::Size kShortcutMin{50, 30}, kShortcutMax{300, 30};
constexpr int kFieldStretch = 20;

struct PlayListColumnSpec {
    const char* name;
    const char* title;
    int width;
    bool centred;
};
constexpr PlayListColumnSpec kPlayListColumns[] = {{"number", "#", 60, true},
                                                   {"title", "Title", 500, false},
                                                   {"duration", "Duration", 80, true},
                                                   {"by", "By", 400, false},
                                                   {"URL", "URL", 100, false}};

// The placeholder picture of an entry without a logo.
std::string PlaceholderPicture() {
    return ResourceFile("camera.png");
}

bool GuideShown(KestrelSettings& settings) {
    return settings.Exclusive([&settings] { return settings.MediaPlayer.ShowGuide; });
}

// Takes the widget out of its container, which destroys it with its window and children.
void RemovePlayListWidget(gui::ContainerBase& parent, gui::WidgetBase& widget) {
    (void)parent.Children()->Remove(widget);
    (void)parent.ReleaseOwned(widget);
}

}  // namespace

PlayListScreen::PlayListScreen(PlayListScreenServices services)
    : services_(std::move(services)),
      browser_(std::make_unique<media::PlayListBrowser>(services_.catalog,
                                                        services_.catalog.Context(), Hooks())),
      model_(std::make_shared<PlayListTableModel>(*browser_)) {}

media::PlayListBrowserHooks PlayListScreen::Hooks() {
    media::PlayListBrowserHooks hooks;
    hooks.resetRows = [this] { ResetRows(); };
    hooks.rowInserted = [this](int row) { model_->PublishRowsInserted(row, row); };
    hooks.rowRemoved = [this](int row) { model_->PublishRowsRemoved(row, row); };
    hooks.setCurrentRow = [this](int row) {
        if (table_) (void)table_->SetCurrentIndex(row);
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
    hooks.runEntryDialog = [this](media::MediaPlayList& entry) {
        const auto result =
            RunPlaylistDialog(entry, services_.catalog.Context().settings, DialogStarted);
        if (!result) data::Log("RunPlaylistDialog", "ERROR", result.error().Text());
        return result && *result == gui::DlgCmdOK;
    };
    return hooks;
}

PlayListScreen& PlayListScreen::BuildInto(gui::ContainerBase& page,
                                          PlayListScreenServices services) {
    auto screen = std::make_shared<PlayListScreen>(std::move(services));
    screen->Build(page);
    page.AddDisposable(screen);
    return *screen;
}

void PlayListScreen::FollowPlayer(media::PlayerNotice notice, const media::MediaPlayer& player) {
    const auto [list, index] = player.Read([](const media::PlayerFields& s) {
        return std::pair{s.list, s.playListIndex};
    });
    if (notice == media::PlayerNotice::ShowList) browser_->Set(list);
    // The entry may be known before the list shows, or only after.
    if ((notice == media::PlayerNotice::ShowList || notice == media::PlayerNotice::PathChanged) &&
        list && browser_->List() == list && index >= 0 && index < browser_->RowCount()) {
        if (table_) {
            (void)table_->SetCurrentIndex(static_cast<int>(index));
        } else {
            (void)browser_->Select(static_cast<int>(index));
        }
    }
}

void PlayListScreen::Build(gui::ContainerBase& page) {
    if (services_.playerNotices) {
        followed_ = services_.playerNotices->Subscribe(
            [this](media::PlayerNotice notice, const std::shared_ptr<media::MediaPlayer>& player) {
                if (player) FollowPlayer(notice, *player);
            });
    }
    if (services_.settingsChanged) {
        settingsFollowed_ = services_.settingsChanged->Subscribe(
            [this](SettingsPart part) { FollowSettings(part); });
    }
    gui::Composite* screen = data::Must(gui::Composite::New(page));
    screen_ = screen;
    screen->SetName("PlayListScreen");
    SetBackground(*screen, palette::vlyellow);
    auto made = gui::GridLayout::NewGridLayout();
    gui::GridLayout& grid = *made;
    grid_ = &grid;
    data::Must(screen->SetLayout(std::move(made)));

    // The logo beside the buttons and the fields, in a band as high as the logo: in one grid the
    // logo's height would be every row's it spans.
    gui::Composite* top = NewComposite(*screen, "PlayListTop", Orientation::Horizontal, Box::Tight);
    SetMinMax(*top, {0, kLogoSize.Height}, {0, kLogoSize.Height});
    logo_ = data::Must(gui::ImageView::New(*top));
    logo_->SetName("PlayListLogo");
    SetMinMax(*logo_, kLogoSize, kLogoSize);
    SetBackground(*logo_, palette::vlyellow);
    data::Must(logo_->SetMargin(0));
    logo_->SetMode(gui::ImageViewModeCenter);
    ShowLogo(nullptr);
    gui::Composite* right = data::Must(gui::Composite::New(*top));
    auto fieldsGrid = gui::GridLayout::NewGridLayout();
    gui::GridLayout& fields = *fieldsGrid;
    data::Must(fields.SetMargins({}));
    data::Must(right->SetLayout(std::move(fieldsGrid)));
    data::Must(grid.SetRange(top, {0, 0, 3, 1}));

    gui::Composite* buttons = data::Must(gui::Composite::New(*right));
    buttons->SetName("PlayListButtons");
    buttonRow_ = buttons;
    auto flow = gui::FlowLayout::NewFlowLayout();
    data::Must(flow->SetMargins({}));
    data::Must(buttons->SetLayout(std::move(flow)));
    BuildButtons(*buttons);
    SetMinMax(*buttons, {}, kButtonRowMax);
    data::Must(fields.SetRange(buttons, {0, 0, 2, 1}));

    const auto field = [&](const char* caption, int row) {
        gui::Label* label = data::Must(gui::Label::New(*right));
        data::Must(label->SetText(caption));
        data::Must(fields.SetRange(label, {0, row, 1, 1}));
        gui::LineEdit* edit = data::Must(gui::LineEdit::New(*right));
        edit->SetName(caption);
        edit->SetEnabled(false);
        data::Must(fields.SetRange(edit, {1, row, 1, 1}));
        return edit;
    };
    title_ = field("Title", 1);
    by_ = field("By", 2);
    data::Must(fields.SetColumnStretchFactor(1, kFieldStretch));

    BuildBelow();
    data::Must(grid.SetRowStretchFactor(1, 1));
    ResetRows();
    SetButtonsEnabled(true);
}

void PlayListScreen::BuildBelow() {
    gui::ContainerBase* below = nullptr;
    guide_.reset();
    if (services_.guides && GuideShown(services_.catalog.Context().settings)) {
        gui::Splitter* split = NewSplitter(*screen_, "HSplitter", Orientation::Horizontal);
        BuildTable(*split);
        guide_ = std::make_shared<MediaGuideTableModel>(
            *services_.guides, services_.catalog.Context().settings,
            services_.catalog.Context().asker, services_.now);
        guide_->Build(*split);
        // The guide keeps its width when the window is resized.
        FixSplitterItems(*split, 0, 1);
        below = split;
    } else {
        gui::Composite* pane =
            NewComposite(*screen_, "Composite", Orientation::Vertical, Box::Tight);
        BuildTable(*pane);
        below = pane;
    }
    below_ = below;
    data::Must(grid_->SetRange(below, {0, 1, 3, 1}));
}

void PlayListScreen::FollowSettings(SettingsPart part) {
    if (!screen_) return;
    if (part == SettingsPart::PlayListButtons) {
        shortcuts_.clear();
        while (buttonRow_->Children()->Len() > 0)
            RemovePlayListWidget(*buttonRow_, buttonRow_->Children()->At(0));
        BuildButtons(*buttonRow_);
        SetButtonsEnabled(buttonsEnabled_);
        return;
    }
    // The guide switched on or off: the table is made again beside the guide pane or alone.
    if (part != SettingsPart::MediaPlayer ||
        (services_.guides && GuideShown(services_.catalog.Context().settings)) ==
            (guide_ != nullptr))
        return;
    table_ = nullptr;
    RemovePlayListWidget(*screen_, *std::exchange(below_, nullptr));
    BuildBelow();
    ResetRows();
    if (const media::MediaPlayList* entry = browser_->Entry(table_->CurrentIndex())) {
        if (guide_) guide_->Load(entry->By);
    }
}

void PlayListScreen::BuildButtons(gui::ContainerBase& parent) {
    data::Must(AddHSpacer(parent));
    gui::ImageView* back = data::Must(gui::ImageView::New(parent));
    back->SetName("Backward");
    data::Must(back->SetImage(ResourceIcon("backward"), false));
    back->MouseDown().Attach([this](int, int, gui::MouseButton) { browser_->Goback(); });
    KestrelSettings& settings = services_.catalog.Context().settings;
    const auto records = settings.Exclusive([&settings] { return settings.Play.ListButtons; });
    for (const std::shared_ptr<MediaPlayListButton>& record : records) {
        if (!record) continue;
        gui::PushButton* button = data::Must(
            AddPushButton(parent, record->Name, kShortcutMin, kShortcutMax,
                          [this, record] { browser_->GotoShortcut(record->Name, record->URL); }));
        shortcuts_.push_back({record, button});
    }
    gui::ImageView* forward = data::Must(gui::ImageView::New(parent));
    forward->SetName("Forward");
    data::Must(forward->SetImage(ResourceIcon("forward"), false));
    forward->MouseDown().Attach([this](int, int, gui::MouseButton) { browser_->GotoSelected(); });
    data::Must(AddHSpacer(parent));
}

void PlayListScreen::BuildTable(gui::ContainerBase& parent) {
    table_ = data::Must(gui::TableView::NewWithCfg(parent, {}));
    table_->SetName("PlaylistTableView");
    for (const PlayListColumnSpec& spec : kPlayListColumns) {
        auto column = gui::TableViewColumn::New();
        column->SetName(spec.name);
        data::Must(column->SetTitle(spec.title));
        data::Must(column->SetWidth(spec.width));
        if (spec.centred) data::Must(column->SetAlignment(gui::AlignCenter));
        data::Must(table_->Columns().Add(column));
    }
    table_->SetColumnsOrderable(false);
    data::Must(table_->SetModel(model_));
    data::Must(table_->SetLastColumnStretched(true));
    table_->CurrentIndexChanged().Attach([this] { Selected(); });
    table_->ItemActivated().Attach([this] { browser_->OpenSelected(); });
    table_->KeyUp().Attach([this](std::uint16_t key) { KeyUp(key); });
    const auto entry = [](const char* text, const char* icon, std::function<void()> run) {
        gui::ActionPtr action = NewEntry(text, icon);
        action->Triggered().Attach(std::move(run));
        return action;
    };
    browseAction_ = entry("Browse", "www", [this] { browser_->BrowseSelected(); });
    gotoAction_ = entry("Goto", "document", [this] { browser_->GotoSelected(); });
    playAction_ = entry("Play", "play", [this] { browser_->PlaySelected(); });
    gui::MenuPtr menu = data::Must(gui::NewMenu());
    for (const gui::ActionPtr& action : {browseAction_, gotoAction_, playAction_})
        AddEntry(*menu, action);
    AddSeparator(*menu);
    AddEntry(*menu, entry("Edit", "modify", [this] { browser_->EditSelected(); }));
    AddEntry(*menu, entry("Insert", "create", [this] { browser_->Insert(); }));
    AddEntry(*menu, entry("Delete", "delete", [this] { browser_->DeleteSelected(); }));
    table_->SetContextMenu(menu);
}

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

void PlayListScreen::Selected() {
    const int row = table_->CurrentIndex();
    const media::MediaPlayList* entry = browser_->Entry(row);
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
    if (!hasLogo || !services_.webImage || !services_.spawn) return;
    services_.spawn([screen = weak_from_this(), fetch = services_.webImage,
                     address = entry->LogoURL, &gui = services_.catalog.Context().gui] {
        std::string path = fetch(address);
        gui.Post([screen, address, path = std::move(path)] {
            const std::shared_ptr<PlayListScreen> shown = screen.lock();
            if (!shown || !shown->table_) return;
            const media::MediaPlayList* chosen =
                shown->browser_->Entry(shown->table_->CurrentIndex());
            if (chosen && chosen->LogoURL == address) shown->SetLogoPicture(path, true);
        });
    });
}

void PlayListScreen::SetLogoPicture(const std::string& path, bool zoom) {
    (void)ShowWebPicture(*logo_, path, zoom);
}

void PlayListScreen::SetButtonsEnabled(bool enabled) {
    buttonsEnabled_ = enabled;
    for (const Shortcut& shortcut : shortcuts_)
        shortcut.button->SetEnabled(browser_->ShortcutEnabled(shortcut.record->URL, enabled));
}

void PlayListScreen::ResetRows() {
    if (const media::MediaPlayList* list = browser_->List()) {
        (void)title_->SetText(list->Title);
        (void)by_->SetText(list->By);
    } else {
        (void)title_->SetText("");
        (void)by_->SetText("");
    }
    model_->PublishRowsReset();
    if (table_ && browser_->Entry(browser_->CurrentIndex()))
        (void)table_->SetCurrentIndex(browser_->CurrentIndex());
}

}  // namespace kestrel
