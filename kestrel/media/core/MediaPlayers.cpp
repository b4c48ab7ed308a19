#include "kestrel/media/core/MediaPlayers.h"

namespace kestrel::media {

std::shared_ptr<MediaPlayer> MediaPlayers::InitExternal(std::uint64_t desktopWindow) {
    auto current = external_.load();
    if (current && current->HasEngine()) return current;
    auto player = MediaPlayer::Create(
        engine_, desktopWindow, desktopWindow ? RenderTarget::Window : RenderTarget::OwnWindow);
    std::weak_ptr<MediaPlayers> weak = weak_from_this();
    player->OnEngineShutdown([weak, desktopWindow] {
        if (auto players = weak.lock()) players->InitExternal(desktopWindow);
    });
    // Another thread may have made one meanwhile: the first one made stays.
    if (!external_.compare_exchange_strong(current, player)) {
        player->Shutdown();
        return current;
    }
    return player;
}

std::shared_ptr<MediaPlayer> MediaPlayers::InitInternal(std::uint64_t imageView) {
    auto current = internal_.load();
    if (current && current->HasEngine()) return current;
    auto player = MediaPlayer::Create(engine_, imageView, RenderTarget::ImageView);
    if (!internal_.compare_exchange_strong(current, player)) {
        player->Shutdown();
        return current;
    }
    return player;
}

}  // namespace kestrel::media
