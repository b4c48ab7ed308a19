#pragma once
// The play commands of the main window: the control strip's buttons and the Play menu's plain
// entries run them on the selected player (made when missing) or on the internal one, and the
// controls' refresh brings the strip's icons and buttons and the menu's check marks in line with
// the players. Made once with the window's menu (AddPlayMenu); the Editor page hands in its strip
// when built. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Event.h"
#include "gui/core/menu.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/media/PlayMenu.h"
#include "kestrel/media/PlayStripView.h"
#include "kestrel/media/PlayerAccess.h"
#include "kestrel/media/core/PlayCommands.h"
#include "kestrel/media/core/PlayMenuChoices.h"

namespace data {
class DirTree;
}

namespace kestrel {

struct AreaContext;

// What the play commands reach of the main window; the window outlives the commands.
struct PlayWindow {
    // The current folder, whose files the Play List entries play, and the current file, which
    // Start plays.
    const Current<std::string>& folder;
    const Current<std::string>& file;
    // Whether the View tab's Editor page shows, and with it the control strip.
    std::function<bool()> editorShown;
    // The file the Editor page's viewer shows; empty: none, or no viewer.
    std::function<std::string()> viewerFile;
    // Brings the View tab's Play List page forward.
    std::function<void()> showPlayList;
};

// Asks with the help page "<title>.md" whether the user takes the responsibility; the answer.
media::Responsibility AskResponsibility(WindowServices services, std::string_view title);

class PlayCommands : public std::enable_shared_from_this<PlayCommands> {
  public:
    // `media` null: there are no players and the commands do nothing. The settings and the
    // mirror of the folders come from `context`.
    static std::shared_ptr<PlayCommands> Make(const AreaContext& context, PlayerAccess* media,
                                              PlayWindow window);
    PlayCommands(const PlayCommands&) = delete;
    PlayCommands& operator=(const PlayCommands&) = delete;

    PlayMenuCommands MenuCommands();
    PlayStripView::Commands StripCommands();
    void SetMenu(std::shared_ptr<PlayMenu> menu);
    const std::shared_ptr<PlayMenu>& Menu() const { return menu_; }
    // The Editor page's strip, its slider choice and the subscription that shows it with the
    // viewer's play controls; the strip lives as long as its page.
    void SetStrip(std::weak_ptr<PlayStripView> strip,
                  std::function<void(std::string_view slider)> selectSlider,
                  data::Subscription tracking);

    // Brings the check marks, the strip and the full-screen state up to date; nothing once the
    // program ends.
    void UpdateMediaPlayerControls();
    // How many refreshes ran.
    int Refreshes() const { return refreshes_; }
    // The Editor page's strip; null before the page was built.
    std::shared_ptr<PlayStripView> Strip() const { return strip_.lock(); }

    // ---- The commands ----
    void Download();
    void StartStop();
    void ExpandToFullScreen();
    void Mute();
    void Pause();
    void FullScreen();
    void Desktop();
    void Start();
    void Stop();
    void FromBegin();
    void FromEnd();
    void Frames(int count);
    void Seconds(int count);
    void NextFile();
    void PrevFile();
    void FirstFile();
    void LastFile();
    void List(media::ListedKind kind);
    // The last list made by the Play List entries ("Selected files"); null before.
    const media::MediaPlayList* SelectedFiles() const { return selectedFiles_; }

  private:
    PlayCommands(const AreaContext& context, PlayerAccess* media, PlayWindow window);
    std::shared_ptr<media::MediaPlayer> Selected();
    std::shared_ptr<media::MediaPlayer> Internal() const;
    std::shared_ptr<media::MediaPlayer> External() const;
    // A command bound to this object while it lives.
    std::function<void()> Bound(void (PlayCommands::*command)());
    void RefreshStrip();
    // The paths of the current folder's files, in the order of its list.
    std::vector<std::string> CurrentFolderFiles() const;

    KestrelSettings& settings_;
    Asker& asker_;
    data::DirTree& files_;
    PlayerAccess* const media_;
    const PlayWindow window_;
    std::shared_ptr<PlayMenu> menu_;
    std::weak_ptr<PlayStripView> strip_;
    std::function<void(std::string_view)> selectSlider_;
    const media::MediaPlayList* selectedFiles_ = nullptr;  // the engine keeps its lists
    std::vector<data::Subscription> subscriptions_;
    data::Subscription stripTracking_;
    int refreshes_ = 0;
};

// The Play menu, titled "&Play", appended to the menu bar `bar`, with the play commands behind
// its entries; the commands hold the menu. GUI thread.
std::shared_ptr<PlayCommands> AddPlayMenu(gui::Menu& bar, const AreaContext& context,
                                          PlayerAccess* media, PlayWindow window);

}  // namespace kestrel
