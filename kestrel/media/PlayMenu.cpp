/*
 * Builds the Play menu with its volume, video, audio, stream and list submenus, and keeps the
 * marks on its entries in step with the settings and the selected player. A render choice is
 * stored in the settings first, then the marks are set again from what is stored, and then, where
 * the choice affects playback, the selected player is told. Player notices and a change of the
 * selected player lead to the same Check methods. Handlers that act on the menu hold it weakly and
 * do nothing once it is gone.
 */
#include "kestrel/media/PlayMenu.h"

#include <algorithm>
#include <utility>

#include <windows.h>

#include "data/Log.h"
#include "data/Must.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayMenuChoices.h"
#include "kestrel/media/core/WaveGraph.h"
#include "kestrel/shell/MenuActionEntries.h"

namespace kestrel {
namespace {

// Pairs entries and checks by position, so entries must be added in the order of the checks. The
// shorter list ends the walk: two entries against five checks set two marks.
void CheckEach(const std::vector<gui::ActionPtr>& entries, const auto& checks) {
    for (std::size_t i = 0; i < entries.size() && i < checks.size(); ++i)
        (void)entries[i]->SetChecked(checks[i]);
}

void CheckOne(const gui::ActionPtr& entry, bool checked) {
    if (entry) (void)entry->SetChecked(checked);
}

std::vector<std::string> Texts(auto&& list) {
    return {list.begin(), list.end()};
}

}  // namespace

// Returns a copy taken under Exclusive, so callers can read several fields that belong together
// without holding the settings.
PlayRender PlayMenu::StoredRender() const {
    return settings_.Exclusive([this] { return settings_.Play.Render; });
}

// The change edits the stored struct in place inside Exclusive, so a toggle reads the old value
// and writes the new one in one step.
void PlayMenu::ChangeRender(const std::function<void(PlayRender&)>& change) {
    settings_.Exclusive([&] { change(settings_.Play.Render); });
}

std::shared_ptr<PlayMenu> PlayMenu::Build(gui::Menu& play, KestrelSettings& settings,
                                          PlayerAccess* media, const PlayMenuCommands& commands) {
    // A shared_ptr must own the object before any entry is built: Choice, the submenu builders and
    // Follow take weak_from_this, which is empty until then.
    const std::shared_ptr<PlayMenu> menu(new PlayMenu(settings, media));
    Entries& e = menu->entries_;
    const MediaPermissions allow =
        settings.Exclusive([&settings] { return settings.MediaPlayer.Allow; });
    // The handler keeps its own copy of the command, since the entry can be chosen long after
    // Build has returned. An empty command gives an entry that does nothing.
    const auto entry = [](gui::Menu& in, std::string text, std::string_view icon,
                          const std::function<void()>& run, bool checkable,
                          gui::Shortcut shortcut = {}) {
        gui::ActionPtr added = NewEntry(std::move(text), icon, shortcut);
        if (checkable) data::Must(added->SetCheckable(true));
        added->Triggered().Attach([run] {
            if (run) run();
        });
        AddEntry(in, added);
        return added;
    };
    // Without this permission entries_.volume stays empty, which CheckPlayVolume takes as nothing
    // to mark.
    if (allow.Volume) menu->BuildVolume(*AddSubMenu(play, "V&olume", "volume"));
    if (allow.Mute) e.mute = entry(play, "&Mute", "nosound", commands.mute, true);
    e.pause = entry(play, "&Pause", "pause", commands.pause, true);
    if (allow.Extern) {
        e.fullScreen = entry(play, "use &Full screen", "expand", commands.fullScreen, true);
        e.desktop = entry(play, "use &Desktop", "display", commands.desktop, true);
    }
    menu->BuildRenderVideo(*AddSubMenu(play, "render &Video", "video"));
    menu->BuildRenderAudio(*AddSubMenu(play, "render &Audio", "sound"));
    menu->BuildRenderStream(*AddSubMenu(play, "render &Stream", "www"));
    AddSeparator(play);
    auto list = AddSubMenu(play, "Play &List", "list");
    entry(*list, "with Sound files", "sound", commands.listSound, false);
    entry(*list, "with Video files", "video", commands.listVideo, false);
    entry(*list, "with Image files", "photo", commands.listImage, false);
    entry(*list, "with URL files", "www", commands.listURL, false);
    AddSeparator(*list);
    // The list keys are Ctrl+Shift with Page Down, Page Up, Home and End.
    const auto ctrlShift = [](int key) {
        return gui::Shortcut{gui::Modifiers(gui::ModControl | gui::ModShift), gui::Key(key)};
    };
    entry(*list, "Play &Next file", "right", commands.nextFile, false, ctrlShift(VK_NEXT));
    entry(*list, "Play &Prev file", "left", commands.prevFile, false, ctrlShift(VK_PRIOR));
    entry(*list, "Play &First file", "first", commands.firstFile, false, ctrlShift(VK_HOME));
    entry(*list, "Play &Last file", "last", commands.lastFile, false, ctrlShift(VK_END));
    entry(play, "Sta&rt", "start", commands.start, false);
    entry(play, "S&top", "stop", commands.stop, false);

    // The marks are set once the entries exist, and Follow comes last, so the first notice finds a
    // filled menu. These calls also write settings: the second may lower the stream height, the
    // third stores the pause state.
    menu->CheckPlayVolume();
    menu->CheckPlayRenderMethods();
    menu->CheckPaused();
    if (media) menu->Follow(*media);
    return menu;
}

// The handler locks a weak pointer because the menu holds the entry and the entry its handler: a
// shared pointer there would keep the menu alive for good.
gui::ActionPtr PlayMenu::Choice(gui::Menu& menu, std::string text, std::string_view icon,
                                std::function<void(PlayMenu&)> chosen, gui::Shortcut shortcut) {
    gui::ActionPtr entry = NewEntry(std::move(text), icon, shortcut);
    data::Must(entry->SetCheckable(true));
    entry->Triggered().Attach([weak = weak_from_this(), chosen = std::move(chosen)] {
        if (const auto self = weak.lock()) chosen(*self);
    });
    AddEntry(menu, entry);
    return entry;
}

void PlayMenu::BuildVolume(gui::Menu& volume) {
    const std::vector<std::string> titles = media::VolumeTitles();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // The position gives the percentage: the first title stands for 0 and each further one for
        // one kVolumeStep more, so the titles must come in that order.
        const int percent = static_cast<int>(i) * media::kVolumeStep;
        entries_.volume.push_back(Choice(
            volume, titles[i], {}, [percent](PlayMenu& self) { self.ChooseVolume(percent); }));
    }
}

namespace {

// A track menu: its entries follow the player's tracks, and choosing one switches the selected
// player.
std::shared_ptr<MenuActions> TrackMenu(gui::Menu& menu, PlayerAccess* media,
                                       void (media::MediaPlayer::*select)(const std::string&)) {
    // The player is looked up when a track is chosen, so the choice goes to whichever one is
    // selected then. Calls for an entry losing its mark are dropped. The handler keeps media as a
    // plain pointer, so media must outlive the menu.
    return DeclareMenuActions(menu, std::vector<std::string>(media::kTrackMenuEntries), true, false,
                              [media, select](MenuActions&, const std::string& id, bool checked) {
                                  if (!checked || !media) return;
                                  if (const auto player = media->Selected().Get())
                                      ((*player).*select)(id);
                              });
}

}  // namespace

void PlayMenu::BuildRenderVideo(gui::Menu& video) {
    // The track menus are kept in entries_.tracks, which Follow hands to the player to fill on a
    // TrackMenus notice.
    entries_.tracks.video = TrackMenu(video, media_, &media::MediaPlayer::SelectVideoTrack);
    entries_.crop =
        Choice(video, "Crop black border", {}, [](PlayMenu& self) { self.ToggleCrop(); },
               {gui::Modifiers(gui::ModControl | gui::ModShift), gui::Key('B')});
    entries_.tracks.aspect = DeclareMenuActions(
        *AddSubMenu(video, "Width/Height ratio", {}), Texts(media::kAspects), true, false,
        [weak = weak_from_this()](MenuActions&, const std::string& aspect, bool checked) {
            const auto self = weak.lock();
            // Calls with checked false are dropped, so an entry losing its mark can't overwrite
            // the ratio just chosen.
            if (!checked || !self) return;
            self->ChangeRender([&](PlayRender& render) { render.VideoAspect = aspect; });
            self->Redisplay();
        });
    AddSeparator(video);
    entries_.tracks.subtitle = TrackMenu(video, media_, &media::MediaPlayer::SelectSubtitleTrack);
    AddSeparator(video);
    AddRenderChoices(video, true);
    entries_.videoScroll =
        Choice(video, "spectrum scrolling", {}, [](PlayMenu& self) { self.ToggleScroll(true); });
    AddSeparator(video);
    entries_.videoResume = Choice(video, "watch further (on resume)", {},
                                  [](PlayMenu& self) { self.ToggleResume(true); });
}

void PlayMenu::BuildRenderAudio(gui::Menu& audio) {
    entries_.tracks.audio = TrackMenu(audio, media_, &media::MediaPlayer::SelectAudioTrack);
    AddSeparator(audio);
    AddRenderChoices(audio, false);
    entries_.audioScroll =
        Choice(audio, "spectrum scrolling", {}, [](PlayMenu& self) { self.ToggleScroll(false); });
    AddSeparator(audio);
    entries_.audioResume = Choice(audio, "listen further (on resume)", {},
                                  [](PlayMenu& self) { self.ToggleResume(false); });
}

// Fills the part the video and audio menus share. The flag picks both the entry lists filled here
// and the settings fields the handlers write.
void PlayMenu::AddRenderChoices(gui::Menu& menu, bool video) {
    auto& methods = video ? entries_.renderVideo : entries_.renderAudio;
    for (std::string_view method :
         video ? media::kVideoRenderMethods : media::kAudioRenderMethods) {
        methods.push_back(Choice(menu, std::string(method), {},
                                 [video, chosen = std::string(method)](PlayMenu& self) {
                                     self.ChooseRenderMethod(video, chosen);
                                 }));
    }
    AddSeparator(menu);
    auto ranges = AddSubMenu(menu, "spectrum range", {});
    const std::vector<std::string> titles = media::SpectrumRangeTitles();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Titles and ranges are parallel: a title names the frequency at its own position in
        // kSpectrumRanges, so there must be no more titles than ranges.
        const int hertz = media::kSpectrumRanges[i];
        (video ? entries_.videoRange : entries_.audioRange)
            .push_back(Choice(*ranges, titles[i], {},
                              [video, hertz](PlayMenu& self) { self.ChooseRange(video, hertz); }));
    }
    (video ? entries_.videoColors : entries_.audioColors) = DeclareMenuActions(
        *AddSubMenu(menu, video ? "spectrum scheme" : "spectrum color scheme", {}),
        Texts(media::kSpectrumColors), true, false,
        [weak = weak_from_this(), video](MenuActions&, const std::string& color, bool checked) {
            // CheckPlayRenderMethods doesn't set the colour marks; InitMediaSpectrumColors sets
            // them from the settings when a player is created.
            const auto self = weak.lock();
            if (!checked || !self) return;
            self->ChangeRender([&](PlayRender& render) {
                (video ? render.VideoSpectrumColor : render.AudioSpectrumColor) = color;
            });
            self->Redisplay();
        });
}

void PlayMenu::BuildRenderStream(gui::Menu& stream) {
    // The screen height is read once, while the menu is built, and each entry carries its own
    // stream height to ChooseStream.
    for (const media::StreamEntry& entry : media::StreamEntries(Screensize(0, 0, 0).height)) {
        entries_.stream.push_back(
            Choice(stream, entry.title, {},
                   [height = entry.height](PlayMenu& self) { self.ChooseStream(height); }));
    }
    AddSeparator(stream);
    entries_.lowBandwidth =
        Choice(stream, "Low BW", {}, [](PlayMenu& self) { self.ToggleLowBandwidth(); });
}

void PlayMenu::Follow(PlayerAccess& media) {
    subscriptions_.push_back(media.Notices().Subscribe(
        [weak = weak_from_this()](media::PlayerNotice notice,
                                  const std::shared_ptr<media::MediaPlayer>& player) {
            const auto self = weak.lock();
            if (!self) return;
            switch (notice) {
                case media::PlayerNotice::TrackMenus:
                    // Only this case uses the player that sent the notice; the others work from
                    // the settings or the selected player.
                    player->DeclareMenuActions(self->entries_.tracks);
                    break;
                case media::PlayerNotice::CropMark:
                    self->CheckCropMenuAction();
                    break;
                case media::PlayerNotice::RenderMethods:
                    self->CheckPlayRenderMethods();
                    break;
                case media::PlayerNotice::Controls:
                    self->CheckPaused();
                    break;
                case media::PlayerNotice::Created:
                    self->InitMediaSpectrumColors();
                    break;
                case media::PlayerNotice::ShowList:
                case media::PlayerNotice::PathChanged:
                    break;  // the Play List page's
            }
        }));
    subscriptions_.push_back(media.Selected().Changed().Subscribe(
        [weak = weak_from_this()](const std::shared_ptr<media::MediaPlayer>&) {
            const auto self = weak.lock();
            if (!self) return;
            // Pause and crop belong to the player, so a new selection needs both marks read again.
            // The render marks come from the settings and stay valid.
            self->CheckPaused();
            self->CheckCropMenuAction();
        }));
}

std::shared_ptr<media::MediaPlayer> PlayMenu::Selected() const {
    // Null both when the menu was built without media and when no player is selected, so callers
    // need a single test.
    return media_ ? media_->Selected().Get() : nullptr;
}

void PlayMenu::Redisplay() {
    if (const auto player = Selected()) player->SetWaveDisplay();
}

void PlayMenu::ChooseVolume(int percent) {
    data::Log("volume <-", percent);
    // The setting and the player both get the new value before the marks are set, because
    // CheckPlayVolume reads the player if it has an engine and the setting otherwise.
    settings_.Exclusive([&] { settings_.Play.Volume = percent; });
    if (const auto player = Selected()) player->SetVolume(percent);
    CheckPlayVolume();
}

void PlayMenu::ChooseRenderMethod(bool video, const std::string& method) {
    // The store comes first because CheckPlayRenderMethods marks what is stored; it sets the whole
    // list again, which also clears the mark of the previous method.
    ChangeRender([&](PlayRender& render) { (video ? render.Video : render.Audio) = method; });
    CheckPlayRenderMethods();
    Redisplay();
}

void PlayMenu::ChooseRange(bool video, int hertz) {
    ChangeRender(
        [&](PlayRender& render) { (video ? render.VideoFreq : render.AudioFreq) = hertz; });
    CheckPlayRenderMethods();
    Redisplay();
}

void PlayMenu::ToggleScroll(bool video) {
    ChangeRender([&](PlayRender& render) {
        bool& scroll = video ? render.VideoScroll : render.AudioScroll;
        // The stored value is flipped, not the entry's mark: the setting decides and the mark
        // follows it.
        scroll = !scroll;
    });
    CheckPlayRenderMethods();
    Redisplay();
}

void PlayMenu::ToggleResume(bool video) {
    ChangeRender([&](PlayRender& render) {
        bool& resume = video ? render.VideoResume : render.AudioResume;
        resume = !resume;
    });
    CheckPlayRenderMethods();  // the display stays as it is
}

void PlayMenu::ToggleCrop() {
    // Crop is kept in the player, not in the settings, so without a player nothing is switched and
    // the entry ends up unmarked.
    if (const auto player = Selected()) {
        // Turned on, the detection starts again from nothing; turned off, nothing is kept.
        player->Update([](media::PlayerFields& s) {
            // The new flag is worked out before the reset, which wipes the old one.
            const bool active = !s.crop.active;
            s.crop = {};
            s.crop.active = active;
        });
        player->SetCropDisplay();
    }
    CheckCropMenuAction();
}

void PlayMenu::ChooseStream(int chosen) {
    ChangeRender([&](PlayRender& render) { render.Stream = chosen; });
    CheckPlayRenderMethods();
    // A rejected responsibility took the height back to 720 lines: the stream reopens at that.
    const int height = StoredRender().Stream;
    const auto player = Selected();
    if (!player) return;
    const auto [video, mediaHeight] = player->Read([](const media::PlayerFields& s) {
        return std::pair{s.has.video, s.media.size.height};
    });
    // Only a video that isn't idle and has another height is reopened. If 1080 is chosen over a
    // 720-line video and taken back to 720, the heights are equal and the stream runs on.
    if (video && !player->IsIdle() && mediaHeight != height) player->ReloadStream();
}

void PlayMenu::ToggleLowBandwidth() {
    ChangeRender([](PlayRender& render) { render.StreamLowBW = !render.StreamLowBW; });
    CheckPlayRenderMethods();
    // No height is compared here, as this flag can change while the height stays the same.
    if (const auto player = Selected(); player && !player->IsIdle()) player->ReloadStream();
}

void PlayMenu::CheckPlayVolume() {
    if (entries_.volume.empty()) return;
    std::int64_t volume = 0;
    if (const auto player = Selected(); player && player->HasEngine()) {
        volume = player->Volume();
    } else {
        // The stored volume stands in when there is no engine, held to 0 to 100: a stored 130
        // counts as 100 and -5 as 0.
        volume = std::clamp<std::int64_t>(
            settings_.Exclusive([this] { return settings_.Play.Volume; }), 0, 100);
    }
    for (const gui::ActionPtr& entry : entries_.volume)
        (void)entry->SetChecked(media::VolumeEntryChecked(entry->Text(), volume));
}

void PlayMenu::CheckPlayRenderMethods() {
    // The stream height first: a height above 720 lines may be taken back by the question.
    KestrelSettings& settings = settings_;
    // The values are read together under Exclusive, but the check below runs outside it, because
    // it may put a question to the user.
    const auto [height, accepted] = settings.Exclusive([&settings] {
        return std::pair{settings.Play.Render.Stream, settings.MediaPlayer.PrevSRW};
    });
    // Without ask_ the question counts as Closed. The result's previous height is kept in the menu
    // for the next check.
    const media::StreamQuality checked = media::CheckStreamQuality(
        {.height = height, .previous = previousStream_, .accepted = accepted}, data::Now(),
        [this] { return ask_ ? ask_("Streaming resolution") : media::Responsibility::Closed; });
    previousStream_ = checked.previous;
    // The result must be stored before StoredRender is read below, or the marks would show a
    // height that was just taken back.
    settings.Exclusive([&] {
        settings.Play.Render.Stream = checked.height;
        settings.MediaPlayer.PrevSRW = checked.accepted;
    });
    const media::RenderChecks checks = media::RenderMethodChecks(StoredRender());
    CheckEach(entries_.renderAudio, checks.audio);
    CheckEach(entries_.renderVideo, checks.video);
    CheckOne(entries_.audioScroll, checks.audioScroll);
    CheckOne(entries_.videoScroll, checks.videoScroll);
    CheckOne(entries_.audioResume, checks.audioResume);
    CheckOne(entries_.videoResume, checks.videoResume);
    // Crop is no render setting, so its mark is read from the player.
    CheckCropMenuAction();
    CheckEach(entries_.audioRange, checks.audioRange);
    CheckEach(entries_.videoRange, checks.videoRange);
    CheckEach(entries_.stream, checks.stream);
    CheckOne(entries_.lowBandwidth, checks.lowBandwidth);
}

void PlayMenu::CheckCropMenuAction() {
    const auto player = Selected();
    CheckOne(entries_.crop,
             player && player->Read([](const media::PlayerFields& s) { return s.crop.active; }));
}

void PlayMenu::CheckPaused() {
    const auto player = Selected();
    // Without a player paused is true and stored so in the settings, while the condition for the
    // mark below gives false.
    const bool paused = !player || player->IsPaused();
    settings_.Exclusive([&] { settings_.Play.pause = paused; });
    // The mark shows a player's state: without a player (none made, or no engine) there is none.
    CheckOne(entries_.pause, paused && player && player->HasEngine());
}

void PlayMenu::InitMediaSpectrumColors() {
    const PlayRender render = StoredRender();
    // Each colour menu gets its stored scheme only if it has been built.
    if (entries_.videoColors) entries_.videoColors->Set(true, {render.VideoSpectrumColor});
    if (entries_.audioColors) entries_.audioColors->Set(true, {render.AudioSpectrumColor});
}

}  // namespace kestrel
