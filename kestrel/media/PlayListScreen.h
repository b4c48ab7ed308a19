#pragma once
// The View tab's Play List page: the shortcut buttons with the back and forward arrows, the
// chosen entry's logo, the shown list's Title and By, the playlist table and, with the TV guide
// on, the guide pane beside it. The rules are the PlayListBrowser's; the screen owns it, describes
// the page (the button row and the part below the top band are described apart, as they are
// described again when the settings change them) and holds weak references to its widgets. It is
// built into its page on the page's first show and lives as long as the page. GUI thread only.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "data/Event.h"
#include "data/Time.h"
#include "gui/containers/splitter.h"
#include "gui/controls/imageview.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/action.h"
#include "gui/core/container.h"
#include "gui/core/dialog.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/SettingsRecords.h"
#include "kestrel/media/MediaGuidePane.h"
#include "kestrel/media/PlayListTableModel.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayListBrowser.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

// What the page reaches of the program.
struct PlayListScreenServices {
    // The lists shown; the page takes the program's services (the settings record, the questions,
    // the speech and the hand-over to the GUI thread) from the catalog's context.
    media::PlayListCatalog& catalog;
    media::MediaGuides* guides = nullptr;  // none: no guide pane
    Navigation* navigation = nullptr;      // a file entry made current in the file manager
    std::function<void()> clearDataFile;
    // The viewer and the external player (empty while the program has none: a web page then
    // opens in the browser).
    std::function<bool(const media::MediaPlayList& entry, media::MediaPlayList* list)> openInViewer;
    std::function<bool(const media::MediaPlayList& entry, media::MediaPlayList* list)>
        playWebStream;
    std::function<bool(std::string_view path, media::MediaPlayList* list)> playFile;
    // The user's web browser; empty: the shell's.
    std::function<void(std::string_view url)> openWebsite;
    // The local picture for an entry's logo address (fetched into the cache, or the
    // placeholder), and the program's tasks it runs on; empty: every entry shows the
    // placeholder.
    std::function<std::string(std::string_view address)> webImage;
    std::function<void(std::function<void()>)> spawn;
    std::function<data::Time()> now = data::Now;
    // What the players tell on the GUI thread: the page shows the list a player starts, and
    // chooses the entry that plays in the list it shows. None: the page does not follow them.
    data::EventT<media::PlayerNotice, const std::shared_ptr<media::MediaPlayer>&>* playerNotices =
        nullptr;
    // What the Settings tab tells of the record: the page shows the play-list buttons and the
    // program guide as they are set at once. None: as they were when it was built.
    data::EventT<SettingsPart>* settingsChanged = nullptr;
};

class PlayListScreen : public std::enable_shared_from_this<PlayListScreen> {
  public:
    explicit PlayListScreen(PlayListScreenServices services);
    PlayListScreen(const PlayListScreen&) = delete;
    PlayListScreen& operator=(const PlayListScreen&) = delete;

    // Builds the page's widgets into the container, which then owns the screen.
    static PlayListScreen& BuildInto(gui::ContainerBase& page, PlayListScreenServices services);
    // The page is going: the settings' changes no longer reach its widgets.
    void Dispose() {
        settingsFollowed_.Reset();
        disposed_ = true;
    }

    // Each shortcut button with a push button is enabled when `enabled` and its list is not
    // the one shown.
    void SetButtonsEnabled(bool enabled);
    // The shown list's Title and By, the current row, every row told again.
    void ResetRows();

    media::PlayListBrowser& Browser() { return *browser_; }
    gui::TableView& Table() const { return *table_.Get(); }
    MediaGuideTableModel* Guide() const { return guide_.get(); }
    gui::ImageView& Logo() const { return *logo_.Get(); }
    gui::LineEdit& TitleField() const { return *title_.Get(); }
    gui::LineEdit& ByField() const { return *by_.Get(); }
    // A push button of the row, with the settings' record it stands for.
    struct Shortcut {
        std::shared_ptr<MediaPlayListButton> record;
        gui::PushButton* button = nullptr;
    };
    const std::vector<Shortcut>& Shortcuts() const { return shortcuts_; }
    // The context menu's "Browse", "Goto" and "Play".
    const gui::ActionPtr& BrowseAction() const { return browseAction_; }
    const gui::ActionPtr& GotoAction() const { return gotoAction_; }
    const gui::ActionPtr& PlayAction() const { return playAction_; }
    // Runs once each dialog of the screen runs (tests answer them from here).
    std::function<void(gui::Dialog&)> DialogStarted;

  private:
    media::PlayListBrowserHooks Hooks();
    std::vector<gui::decl::Widget> Description();
    // The back arrow, a push button for each of the settings' play-list buttons, the forward
    // arrow.
    std::vector<gui::decl::Widget> ButtonRow();
    // The table, with the guide pane beside it when the guide is shown, below the top band.
    gui::decl::Widget Below();
    gui::decl::Widget TableDescription();
    std::vector<gui::decl::MenuItem> TableMenu();
    // The widgets built: their references taken, the stretch of the grids' rows and columns set.
    void Built();
    // The part below the top band built (again, when the guide is switched): its references
    // taken.
    void BelowBuilt();
    // The settings changed a part the page shows: it is built again from them.
    void FollowSettings(SettingsPart part);
    void Selected();
    void KeyUp(std::uint16_t key);
    // The logo of the chosen entry, or the placeholder picture.
    void ShowLogo(const media::MediaPlayList* entry);
    // Shows a picture file in the logo view; a picture smaller than 10 × 10 is ignored.
    void SetLogoPicture(const std::string& path, bool zoom);
    // The list a player plays shown; the entry that plays chosen in the list shown.
    void FollowPlayer(media::PlayerNotice notice, const media::MediaPlayer& player);

    PlayListScreenServices services_;
    std::unique_ptr<media::PlayListBrowser> browser_;
    std::shared_ptr<PlayListTableModel> model_;
    std::shared_ptr<MediaGuideTableModel> guide_;
    bool disposed_ = false;
    bool buttonsEnabled_ = true;
    // What the descriptions assign while they are built; the references below are taken from
    // them.
    struct Slots {
        gui::Composite *screen = nullptr, *buttonRow = nullptr, *below = nullptr;
        gui::Splitter* split = nullptr;
        gui::TableView* table = nullptr;
        gui::ImageView* logo = nullptr;
        gui::LineEdit *title = nullptr, *by = nullptr;
        std::vector<gui::PushButton*> shortcuts;
    } slots_;
    gui::WeakRef<gui::Composite> screen_, buttonRow_;
    gui::WeakRef<gui::WidgetBase> below_;  // the table's container
    gui::WeakRef<gui::TableView> table_;
    gui::WeakRef<gui::ImageView> logo_;
    gui::WeakRef<gui::LineEdit> title_, by_;
    std::vector<Shortcut> shortcuts_;
    gui::ActionPtr browseAction_, gotoAction_, playAction_;
    data::Subscription followed_, settingsFollowed_;
};

}  // namespace kestrel
