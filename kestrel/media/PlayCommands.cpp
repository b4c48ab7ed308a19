/*
 * Carries out the play commands of the menu and the button strip on the media players, and brings
 * both views back in line with the players' state. Make creates the object and subscribes it to
 * the players' notices, the selection and the stream import, which lead to one refresh method. The
 * menu and the strip are attached afterwards, and the refresh passes over whichever is absent. The
 * handlers given to them hold the object weakly, so a click after its end does nothing.
 */
#include "kestrel/media/PlayCommands.h"

#include <windows.h>

#include <tuple>
#include <utility>

#include "data/Dir.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Time.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaEngine.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/MediaPlayers.h"
#include "kestrel/media/core/WebStreamImport.h"

namespace kestrel {
namespace {

constexpr int kFrameStep = 10;  // the "1 second" buttons step ten frames
constexpr int kMinuteStep = 60;

void CheckEntry(const gui::ActionPtr& entry, bool checked) {
    if (entry) (void)entry->SetChecked(checked);
}

}  // namespace

// The title also names the help file: a title "X" shows X.md with the two answers as its choices.
media::Responsibility AskResponsibility(WindowServices services, std::string_view title) {
    return media::ResponsibilityOf(
        AskHelp(services, title, HelpFile(std::string(title) + ".md"), "",
                {media::kAcceptResponsibility, media::kRejectResponsibility}));
}

PlayCommands::PlayCommands(const AreaContext& context, PlayerAccess* media, PlayWindow window)
    : settings_(context.settings),
      asker_(context.asker),
      files_(context.files),
      media_(media),
      window_(std::move(window)) {}

// `media` may be null: the object is then made without subscriptions, and the commands that need a
// player do nothing.
std::shared_ptr<PlayCommands> PlayCommands::Make(const AreaContext& context, PlayerAccess* media,
                                                 PlayWindow window) {
    std::shared_ptr<PlayCommands> commands(new PlayCommands(context, media, std::move(window)));
    if (!media) return commands;
    // A strong pointer in the callbacks could keep the object alive for as long as it is
    // subscribed, and the subscriptions are members of that same object.
    std::weak_ptr<PlayCommands> weak = commands;
    // The players ask for a refresh under one name: a burst of requests gives one refresh.
    commands->subscriptions_.push_back(media->Notices().Subscribe(
        [weak](media::PlayerNotice notice, const PlayerAccess::SelectedPlayer&) {
            if (notice != media::PlayerNotice::Controls) return;
            if (const auto self = weak.lock()) self->UpdateMediaPlayerControls();
        }));
    commands->subscriptions_.push_back(
        media->Selected().Changed().Subscribe([weak](const PlayerAccess::SelectedPlayer&) {
            if (const auto self = weak.lock()) self->UpdateMediaPlayerControls();
        }));
    // The strip's import button shows whether an import runs.
    commands->subscriptions_.push_back(
        media->StreamImport().Importing().Changed().Subscribe([weak](const bool&) {
            if (const auto self = weak.lock()) self->UpdateMediaPlayerControls();
        }));
    return commands;
}

// `self` keeps the object alive until the command returns, even if the command's work drops its
// last other owner. Call this only once a shared pointer owns the object: before that
// weak_from_this is empty and the handler would stay silent for good.
std::function<void()> PlayCommands::Bound(void (PlayCommands::*command)()) {
    return [weak = weak_from_this(), command] {
        if (const auto self = weak.lock()) ((*self).*command)();
    };
}

PlayMenuCommands PlayCommands::MenuCommands() {
    // Bound takes only commands without arguments, so the list entries bind their kind here.
    const auto list = [weak = weak_from_this()](media::ListedKind kind) {
        return [weak, kind] {
            if (const auto self = weak.lock()) self->List(kind);
        };
    };
    return {.mute = Bound(&PlayCommands::Mute),
            .pause = Bound(&PlayCommands::Pause),
            .fullScreen = Bound(&PlayCommands::FullScreen),
            .desktop = Bound(&PlayCommands::Desktop),
            .listSound = list(media::ListedKind::Sound),
            .listVideo = list(media::ListedKind::Video),
            .listImage = list(media::ListedKind::Image),
            .listURL = list(media::ListedKind::WebLink),
            .nextFile = Bound(&PlayCommands::NextFile),
            .prevFile = Bound(&PlayCommands::PrevFile),
            .firstFile = Bound(&PlayCommands::FirstFile),
            .lastFile = Bound(&PlayCommands::LastFile),
            .start = Bound(&PlayCommands::Start),
            .stop = Bound(&PlayCommands::Stop)};
}

// The commands go by position, not by name as in MenuCommands, so a new button needs the same
// place here as in the strip. A negative count steps back: the strip offers -60 and 60 seconds,
// and -10, -1, 1 and 10 frames.
PlayStripView::Commands PlayCommands::StripCommands() {
    const auto steps = [weak = weak_from_this()](void (PlayCommands::*step)(int), int count) {
        return [weak, step, count] {
            if (const auto self = weak.lock()) ((*self).*step)(count);
        };
    };
    // selectSlider_ is looked up at the click, so these commands can be made before SetStrip
    // supplies it. The handler keeps only a view of the name, which therefore has to be a literal,
    // as below.
    const auto slider = [weak = weak_from_this()](std::string_view name) {
        return [weak, name] {
            if (const auto self = weak.lock(); self && self->selectSlider_)
                self->selectSlider_(name);
        };
    };
    // In the order of the buttons.
    return {Bound(&PlayCommands::Download),
            Bound(&PlayCommands::StartStop),
            Bound(&PlayCommands::ExpandToFullScreen),
            Bound(&PlayCommands::Mute),
            slider("volume"),
            slider("scale"),
            slider("speed"),
            Bound(&PlayCommands::PrevFile),
            Bound(&PlayCommands::FromBegin),
            steps(&PlayCommands::Seconds, -kMinuteStep),
            steps(&PlayCommands::Frames, -kFrameStep),
            steps(&PlayCommands::Frames, -1),
            Bound(&PlayCommands::Pause),
            steps(&PlayCommands::Frames, 1),
            steps(&PlayCommands::Frames, kFrameStep),
            steps(&PlayCommands::Seconds, kMinuteStep),
            Bound(&PlayCommands::FromEnd),
            Bound(&PlayCommands::NextFile)};
}

void PlayCommands::SetMenu(std::shared_ptr<PlayMenu> menu) {
    menu_ = std::move(menu);
    if (menu_) {
        // The question captures the settings and the asker instead of `this`, so the menu held
        // here doesn't refer back to its holder.
        menu_->SetResponsibilityQuestion(
            [services = WindowServices{settings_, asker_}](std::string_view title) {
                return AskResponsibility(services, title);
            });
    }
}

// The strip is held weakly and may go before the commands do. `tracking` is only stored, so that
// it lasts as long as this object or until the next call.
void PlayCommands::SetStrip(std::weak_ptr<PlayStripView> strip,
                            std::function<void(std::string_view slider)> selectSlider,
                            data::Subscription tracking) {
    strip_ = std::move(strip);
    selectSlider_ = std::move(selectSlider);
    stripTracking_ = std::move(tracking);
}

// Null without media, without a ready engine, or when the players give none, so each caller tests
// the result. As it can speak to the user, it is for commands; the refresh reads
// media_->Selected() instead.
std::shared_ptr<media::MediaPlayer> PlayCommands::Selected() {
    // A command without the engine tells the user, the first time, what is missing.
    if (!media_ || !media_->EngineReady()) return nullptr;
    return media_->SelectedMediaPlayer();
}

// Unlike Selected, this doesn't ask whether the engine is ready, so a refresh can call it without
// a message to the user.
std::shared_ptr<media::MediaPlayer> PlayCommands::Internal() const {
    return media_ ? media_->Players().Internal() : nullptr;
}

std::shared_ptr<media::MediaPlayer> PlayCommands::External() const {
    return media_ ? media_->Players().External() : nullptr;
}

void PlayCommands::UpdateMediaPlayerControls() {
    // Stopping here once the program is ending also keeps the refresh from starting another engine
    // task.
    if (ProgramIsEnding() || !media_) return;
    ++refreshes_;
    if (menu_) {
        menu_->CheckPlayVolume();
        menu_->CheckPlayRenderMethods();
        menu_->CheckPaused();
    }
    // The task owns a copy of the shared pointer, so the player outlives a change of selection
    // while the task runs. The stop token is handed on so that the player's work can heed it.
    if (const auto selected = media_->Selected().Get()) {
        media_->Engine().StartTask(
            [selected](data::StopToken stop) { selected->DelayedDeclareMenuActions(&stop); });
    }
    const auto external = External();
    // Only the answer "no" counts as not full screen: with no external player, or with any other
    // answer, the setting becomes true. It is written before RefreshStrip, which reads it for the
    // menu's check.
    const bool fullScreen = !external || external->Get("fs") != "no";
    settings_.Exclusive([&] { settings_.Play.FullScreen = fullScreen; });
    if (!window_.editorShown()) return;  // the strip is not on screen
    RefreshStrip();
}

void PlayCommands::RefreshStrip() {
    const auto internal = Internal();
    const media::StripInputs in =
        media::StripInputsOf(settings_, internal.get(), false, media_->StreamImport().Active());
    if (const auto strip = strip_.lock()) strip->Show(media::StripLookFor(in));
    if (!menu_) return;
    const PlayMenu::Entries& entries = menu_->Actions();
    // The five values are read in one exclusive section, so they belong to one state, and the menu
    // calls below run outside it.
    const auto [mute, pause, fullScreen, desktop, allowExtern] =
        settings_.Exclusive([&s = settings_] {
            return std::tuple{s.Play.mute, s.Play.pause, s.Play.FullScreen, s.Play.Desktop.Use,
                              s.MediaPlayer.Allow.Extern};
        });
    CheckEntry(entries.mute, mute);
    // Without a player nothing is paused.
    CheckEntry(entries.pause, pause && in.hasPlayer);
    if (entries.pause) (void)entries.pause->SetEnabled(in.hasPlayer && in.seekable);
    // While Desktop.Use is on, this entry is hidden, but its check is still kept up and is right
    // when the entry returns.
    if (entries.fullScreen) {
        (void)entries.fullScreen->SetVisible(!desktop);
        CheckEntry(entries.fullScreen, fullScreen);
    }
    if (entries.desktop) {
        (void)entries.desktop->SetVisible(allowExtern);
        CheckEntry(entries.desktop, desktop);
    }
}

void PlayCommands::Download() {
    if (!media_) return;
    media_->ImportStream([this](std::string_view title) {
        return AskResponsibility({settings_, asker_}, title);
    });
    UpdateMediaPlayerControls();  // a rejection hides the button
}

// A toggle on the internal player: a loaded one is unloaded and the method ends there; otherwise
// the viewer's file is loaded.
void PlayCommands::StartStop() {
    if (auto internal = Internal(); internal && internal->IsLoaded()) {
        internal->Unload(false);
        if (const auto strip = strip_.lock()) strip->SetIcon("startStop", "start");
        return;
    }
    const std::string file = window_.viewerFile();
    // EngineReady comes last, so that a file that is no media file brings up no message about a
    // missing engine.
    if (!media::IsMediaFile(file) || !media_ || !media_->EngineReady()) return;
    media_->InitMediaPlayer();
    // The internal player is asked for again, because the one looked up above may have been null
    // before InitMediaPlayer.
    if (const auto internal = Internal()) (void)internal->Load(file);
    // Also when the load failed: the player's next refresh tells.
    if (const auto strip = strip_.lock()) strip->SetIcon("startStop", "stop");
}

void PlayCommands::ExpandToFullScreen() {
    if (!media_) return;
    media_->InitMediaPlayer();
    // Both players are looked up after InitMediaPlayer and may still be null. The playlist comes
    // up only when a move is reported and the editor is on screen.
    const bool moved = media::ExpandToFullScreen(settings_, Internal().get(), External().get());
    if (moved && window_.editorShown()) window_.showPlayList();
}

void PlayCommands::Mute() {
    const auto player = Selected();
    if (!player) return;
    (void)media::ToggleMute(*player);
    UpdateMediaPlayerControls();
}

void PlayCommands::Pause() {
    const auto player = Selected();
    if (!player) return;
    const bool paused = media::TogglePause(*player);
    // The entry takes the toggle's own answer here, since the refresh gets to the pause check in
    // RefreshStrip only while the editor is shown.
    if (menu_) CheckEntry(menu_->Actions().pause, paused);
    UpdateMediaPlayerControls();
}

// Doesn't go through Selected, so it needs no ready engine; a missing external player is passed on
// as null.
void PlayCommands::FullScreen() {
    media::ToggleFullScreen(settings_, External().get());
}

// The choice is flipped and kept even when there is no player to move. An external player with an
// engine then gets the desktop window's handle as a number, or 0 when the choice went off.
void PlayCommands::Desktop() {
    bool onDesktop = false;
    // `onDesktop` takes the new value inside the exclusive section, so the move below follows this
    // flip even if the setting changes again in between.
    settings_.Exclusive(
        [&s = settings_, &onDesktop] { onDesktop = s.Play.Desktop.Use = !s.Play.Desktop.Use; });
    UpdateMediaPlayerControls();
    const auto external = External();
    if (!external || !external->HasEngine()) return;
    const std::uint64_t window =
        onDesktop
            ? static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(::GetDesktopWindow()))
            : 0;
    media::MovePlayerTo(*external, window);
}

void PlayCommands::Start() {
    const auto player = Selected();
    // Start follows only a load that succeeded.
    if (player && player->Load(window_.file.Get())) player->Start();
}

void PlayCommands::Stop() {
    if (const auto player = Selected()) player->Unload(false);
}

// From here to Seconds the commands act on the internal player alone, whatever is selected, and
// pass silently when there is none.
void PlayCommands::FromBegin() {
    if (const auto internal = Internal()) media::PlayFromBegin(*internal);
}

void PlayCommands::FromEnd() {
    if (const auto internal = Internal()) media::PlayFromEnd(*internal);
}

void PlayCommands::Frames(int count) {
    if (const auto internal = Internal()) media::StepFrames(*internal, count);
}

void PlayCommands::Seconds(int count) {
    if (const auto internal = Internal()) media::StepSeconds(*internal, count);
}

// This and the next three commands go by the selection again, unlike the stepping above, and so
// can bring the message about a missing engine.
void PlayCommands::NextFile() {
    if (const auto player = Selected()) (void)player->PlayNextFile();
}

void PlayCommands::PrevFile() {
    if (const auto player = Selected()) (void)player->PlayPrevFile();
}

void PlayCommands::FirstFile() {
    if (const auto player = Selected()) (void)player->PlayFirstFile();
}

void PlayCommands::LastFile() {
    if (const auto player = Selected()) (void)player->PlayLastFile();
}

// The folder's paths are narrowed to the kind and handed to the selected player; selectedFiles_
// keeps what LoadFiles returns. Without a player or a folder the former selectedFiles_ stays.
void PlayCommands::List(media::ListedKind kind) {
    const auto player = Selected();
    if (!player || window_.folder.Get().empty()) return;
    selectedFiles_ = player->LoadFiles(media::PathsOfKind(settings_, CurrentFolderFiles(), kind));
}

std::vector<std::string> PlayCommands::CurrentFolderFiles() const {
    std::vector<std::string> paths;
    data::Dir* dir = files_.ExistingDir(window_.folder.Get());
    // No directory gives an empty list, not an error, so List goes on with no paths.
    if (!dir) return paths;
    for (const data::File* file : dir->Files())
        paths.push_back(file->Title.Str());
    return paths;
}

// The commands come first because the menu's entries are built from their handlers; SetMenu then
// closes the circle. The caller has to keep the returned pointer: the handlers hold the commands
// weakly and fall silent once the last owner lets go.
std::shared_ptr<PlayCommands> AddPlayMenu(gui::Menu& bar, const AreaContext& context,
                                          PlayerAccess* media, PlayWindow window) {
    const auto commands = PlayCommands::Make(context, media, std::move(window));
    commands->SetMenu(PlayMenu::Build(*AddSubMenu(bar, "&Play", {}), context.settings, media,
                                      commands->MenuCommands()));
    return commands;
}

}  // namespace kestrel
