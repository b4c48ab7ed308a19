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

// The look corrected in the settings, once and before any player takes it: the players then
// get copies and never write the settings themselves.
SubtitleAppearance CorrectedLook(KestrelSettings& settings,
                                 SubtitleAppearance MediaPlayerSettings::*look) {
    return settings.Exclusive([&] {
        SubtitleAppearance& stored = settings.MediaPlayer.*look;
        (void)stored.Correct();
        return stored;
    });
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

void SetSubtitleAppearance(KestrelSettings& settings) {
    const SubtitleAppearance appearance = CorrectedLook(settings, &MediaPlayerSettings::Subtitle);
    for (const auto& player : JoinedPlayers())
        player->ApplySubtitleAppearance(appearance);
}

void SetOSDAppearance(KestrelSettings& settings) {
    const SubtitleAppearance appearance = CorrectedLook(settings, &MediaPlayerSettings::OSD);
    for (const auto& player : JoinedPlayers())
        player->ApplyOSDAppearance(appearance);
}

}  // namespace kestrel
