#pragma once
// The Play menu of the main window: the volume, the render sub-menus for video, audio and streams
// with the track and ratio menus, and the entries of the play commands. Its choices go into the
// Play.Render settings and to the selected player; its check marks follow the settings and that
// player, and the track menus are filled anew whenever a player's track list has settled.
// Built once with the window; GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Event.h"
#include "gui/core/menu.h"
#include "kestrel/media/PlayerAccess.h"
#include "kestrel/media/core/MediaTrackMenus.h"
#include "kestrel/media/core/PlayMenuChoices.h"
#include "kestrel/shell/core/MenuActions.h"

namespace kestrel {

class KestrelSettings;
struct PlayRender;
namespace media {
class MediaPlayer;
}

// The play commands behind the menu's plain entries; an empty one does nothing.
struct PlayMenuCommands {
    std::function<void()> mute, pause, fullScreen, desktop;
    std::function<void()> listSound, listVideo, listImage, listURL;
    std::function<void()> nextFile, prevFile, firstFile, lastFile;
    std::function<void()> start, stop;
};

// The question whether the user takes the responsibility for what a feature fetches, titled
// `title`, with its help page.
using ResponsibilityQuestion = PlayerAccess::ResponsibilityAsk;

class PlayMenu : public std::enable_shared_from_this<PlayMenu> {
  public:
    // The menu's entries; those the permissions leave out are null or empty.
    struct Entries {
        std::vector<gui::ActionPtr> volume;  // 0% to 100%
        gui::ActionPtr mute, pause, fullScreen, desktop;
        std::vector<gui::ActionPtr> renderVideo, renderAudio;  // the render methods
        std::vector<gui::ActionPtr> videoRange, audioRange;    // 4 kHz to 20 kHz
        gui::ActionPtr videoScroll, audioScroll, videoResume, audioResume, crop;
        std::vector<gui::ActionPtr> stream;  // the heights the screen can show
        gui::ActionPtr lowBandwidth;
        media::TrackMenus tracks;  // video, audio and subtitle tracks, and the picture ratio
        std::shared_ptr<MenuActions> videoColors, audioColors;
    };

    // Builds the entries into `play`, with the permissions of `settings` (which outlives the
    // menu and keeps its choices) and the screen's height. `media` null: there are no players,
    // and the choices are only stored.
    static std::shared_ptr<PlayMenu> Build(gui::Menu& play, KestrelSettings& settings,
                                           PlayerAccess* media, const PlayMenuCommands& commands);
    PlayMenu(const PlayMenu&) = delete;
    PlayMenu& operator=(const PlayMenu&) = delete;

    const Entries& Actions() const { return entries_; }

    // The check marks: the volume band of the selected player; the render methods, ranges,
    // scrolling, resume, crop and stream heights from the settings; the crop of the selected
    // player; its pause; the stored colour schemes.
    void CheckPlayVolume();
    void CheckPlayRenderMethods();
    void CheckCropMenuAction();
    void CheckPaused();
    void InitMediaSpectrumColors();
    // Asks before a stream height above 720 lines is kept (none: never asked).
    void SetResponsibilityQuestion(ResponsibilityQuestion ask) { ask_ = std::move(ask); }

  private:
    PlayMenu(KestrelSettings& settings, PlayerAccess* media) : settings_(settings), media_(media) {}
    std::shared_ptr<media::MediaPlayer> Selected() const;

    void BuildVolume(gui::Menu& play);
    void BuildRenderVideo(gui::Menu& video);
    void BuildRenderAudio(gui::Menu& audio);
    void BuildRenderStream(gui::Menu& stream);
    // A checkable entry whose choice runs `chosen` on this menu while it lives.
    gui::ActionPtr Choice(gui::Menu& menu, std::string text, std::string_view icon,
                          std::function<void(PlayMenu&)> chosen, gui::Shortcut shortcut = {});
    // The entries of one render sub-menu's methods and ranges.
    void AddRenderChoices(gui::Menu& menu, bool video);

    void ChooseVolume(int percent);
    void ChooseRenderMethod(bool video, const std::string& method);
    void ChooseRange(bool video, int hertz);
    void ToggleScroll(bool video);
    void ToggleResume(bool video);
    void ToggleCrop();
    void ChooseStream(int height);
    void ToggleLowBandwidth();
    // The selected player builds its display anew.
    void Redisplay();
    void Follow(PlayerAccess& media);
    PlayRender StoredRender() const;
    // Changes the render settings under the settings' lock.
    void ChangeRender(const std::function<void(PlayRender&)>& change);

    KestrelSettings& settings_;
    PlayerAccess* const media_;
    Entries entries_;
    ResponsibilityQuestion ask_;
    int previousStream_ = media::kFreeStreamHeight;  // the height the last check saw
    std::vector<data::Subscription> subscriptions_;
};

}  // namespace kestrel
