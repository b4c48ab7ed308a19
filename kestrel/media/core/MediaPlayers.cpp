/*
 * Two slots, one mutex and a shared engine make up the state here. The getters hand out shared
 * copies; the Init methods first look for a player that still has its engine, then build a new one
 * with the lock released and let Keep decide which one stays. Exit saves what the desktop player
 * was playing before it stops both players and the engine's tasks.
 */
#include "kestrel/media/core/MediaPlayers.h"

#include "kestrel/common/core/Settings.h"

namespace kestrel::media {

std::shared_ptr<MediaPlayer> MediaPlayers::Internal() const {
    std::lock_guard lock(mutex_);
    return internal_;
}

std::shared_ptr<MediaPlayer> MediaPlayers::External() const {
    std::lock_guard lock(mutex_);
    return external_;
}

// The slot is tested again under the lock, because two threads can both have found it empty and
// each built a player. The notice and the loser's Shutdown run after the lock is released: the
// mutex is not recursive, so a handler that came back through Internal or External on this thread
// would otherwise lock it twice.
std::shared_ptr<MediaPlayer> MediaPlayers::Keep(std::shared_ptr<MediaPlayer>& slot,
                                                std::shared_ptr<MediaPlayer> player) {
    std::shared_ptr<MediaPlayer> first;
    {
        std::lock_guard lock(mutex_);
        if (!slot || !slot->HasEngine()) slot = player;
        first = slot;
    }
    if (first == player) {
        if (const auto services = engine_->Services(); services.notice)
            services.notice(PlayerNotice::Created, player);
        return player;
    }
    player->Shutdown();  // another thread made one meanwhile: the first one made stays
    return first;
}

std::shared_ptr<MediaPlayer> MediaPlayers::InitExternal(std::uint64_t desktopWindow) {
    auto current = External();
    if (current && current->HasEngine()) return current;
    auto player = MediaPlayer::Create(
        engine_, desktopWindow, desktopWindow ? RenderTarget::Window : RenderTarget::OwnWindow);
    // A strong pointer in the callback would make the player hold the object whose slot holds the
    // player, and neither would be freed.
    std::weak_ptr<MediaPlayers> weak = weak_from_this();
    player->OnEngineShutdown([weak, desktopWindow] {
        if (auto players = weak.lock()) players->InitExternal(desktopWindow);
    });
    return Keep(external_, std::move(player));
}

std::shared_ptr<MediaPlayer> MediaPlayers::InitInternal(std::uint64_t imageView) {
    auto current = Internal();
    if (current && current->HasEngine()) return current;
    return Keep(internal_, MediaPlayer::Create(engine_, imageView, RenderTarget::ImageView));
}

void MediaPlayers::Exit() {
    const auto internal = Internal(), external = External();
    auto& settings = engine_->Context().settings;
    const bool desktop = settings.Exclusive([&] { return settings.Play.Desktop.Use; });
    DesktopPlay resume{.Use = desktop, .File = {}, .Pos = 0, .Speed = 0, .Mute = true};
    if (desktop && external) {
        const auto s = external->Fields();
        if ((!s.file.empty() || !s.url.empty()) && !s.mediaPath.empty() &&
            (!s.isIdle || s.isSeeking)) {
            resume.File = !s.file.empty() ? s.file : s.url;
            resume.Pos = static_cast<int>(s.position.seconds);
            resume.Mute = external->IsMuted();
        }
    }
    settings.Exclusive([&] {
        // The struct is replaced whole, so the stored speed is copied over first; otherwise the
        // placeholder 0 would overwrite it.
        resume.Speed = settings.Play.Desktop.Speed;
        settings.Play.Desktop = resume;
    });
    for (const auto& player : {internal, external}) {
        if (!player) continue;
        player->Unload(false);
        player->Shutdown();
    }
    engine_->StopTasks();
}

}  // namespace kestrel::media
