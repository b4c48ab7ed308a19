#include "kestrel/common/core/MediaAppearance.h"

#include <algorithm>
#include <mutex>

#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace {

std::mutex playersLock;
std::vector<std::shared_ptr<AppearancePlayer>>& Players() {
    static std::vector<std::shared_ptr<AppearancePlayer>> players;
    return players;
}

// The players now joined; the pushes call them outside the lock.
std::vector<std::shared_ptr<AppearancePlayer>> JoinedPlayers() {
    std::lock_guard lock(playersLock);
    return Players();
}

}  // namespace

std::shared_ptr<void> JoinAppearancePlayer(std::shared_ptr<AppearancePlayer> player) {
    {
        std::lock_guard lock(playersLock);
        Players().push_back(player);
    }
    AppearancePlayer* joined = player.get();
    return std::shared_ptr<void>(nullptr, [joined](void*) {
        std::lock_guard lock(playersLock);
        auto& players = Players();
        players.erase(std::remove_if(players.begin(), players.end(),
                                     [joined](const auto& p) { return p.get() == joined; }),
                      players.end());
    });
}

void SetSubtitleAppearance() {
    KestrelSettings& settings = kestrelSettings();
    const SubtitleAppearance appearance =
        settings.Exclusive([&] { return settings.MediaPlayer.Subtitle; });
    for (const auto& player : JoinedPlayers())
        player->ApplySubtitleAppearance(appearance);
}

void SetOSDAppearance() {
    KestrelSettings& settings = kestrelSettings();
    const SubtitleAppearance appearance =
        settings.Exclusive([&] { return settings.MediaPlayer.OSD; });
    for (const auto& player : JoinedPlayers())
        player->ApplyOSDAppearance(appearance);
}

}  // namespace kestrel
