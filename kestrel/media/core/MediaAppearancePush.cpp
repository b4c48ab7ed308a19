/*
 * Turns an appearance into engine options and sets them on the players in list order. An Apply
 * call copies the look into a callback, and ForEachPlayer runs that callback on a background task
 * of each player that has an engine. The caller therefore returns without knowing when, or
 * whether, the options were set.
 */
#include "kestrel/media/core/MediaAppearancePush.h"

#include "kestrel/media/core/MediaAppearanceOptions.h"

namespace kestrel::media {

void SetSubtitleOptions(MediaPlayer& player, const SubtitleAppearance& appearance) {
    if (!player.HasEngine()) return;
    for (const auto& [name, value] : SubtitleOptions(appearance))
        player.Option(name, value);
}

void SetOSDOptions(MediaPlayer& player, const SubtitleAppearance& appearance) {
    if (!player.HasEngine()) return;
    for (const auto& [name, value] : OSDOptions(appearance))
        player.Option(name, value);
}

template <class Apply>
void PlayersAppearance::ForEachPlayer(Apply apply) {
    const auto players = players_.lock();
    if (!players) return;
    for (auto player : {players->Internal(), players->External()}) {
        if (!player || !player->HasEngine()) continue;
        // Fetched before the capture below moves `player` away and leaves it empty.
        const auto engine = player->Engine();
        engine->StartTask([player = std::move(player), apply](data::StopToken) { apply(*player); });
    }
}

void PlayersAppearance::ApplySubtitleAppearance(const SubtitleAppearance& appearance) {
    ForEachPlayer([appearance](MediaPlayer& player) {
        SetSubtitleOptions(player, appearance);
        player.SetStreamMethod();
    });
}

void PlayersAppearance::ApplyOSDAppearance(const SubtitleAppearance& appearance) {
    ForEachPlayer([appearance](MediaPlayer& player) { SetOSDOptions(player, appearance); });
}

}  // namespace kestrel::media
