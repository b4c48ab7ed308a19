#pragma once
// The players' side of the appearance pushes: each push reaches the internal and the external
// player (those that exist) as a copy of its own, set on a background task, so the GUI thread
// never waits for an engine. The look arrives corrected: the push corrects the settings once,
// before any player sees them.

#include <memory>

#include "kestrel/common/core/MediaAppearance.h"
#include "kestrel/media/core/MediaPlayers.h"

namespace kestrel::media {

// Sets the subtitle options of `appearance` on the player's engine, in order; nothing without an
// engine. Waits for the engine's worker: not for the GUI thread.
void SetSubtitleOptions(MediaPlayer& player, const SubtitleAppearance& appearance);
// The same for the on-screen display's options.
void SetOSDOptions(MediaPlayer& player, const SubtitleAppearance& appearance);

class PlayersAppearance : public AppearancePlayer {
  public:
    explicit PlayersAppearance(std::weak_ptr<MediaPlayers> players)
        : players_(std::move(players)) {}

    // Each player then sets its stream method again: the subtitle language is part of it.
    void ApplySubtitleAppearance(const SubtitleAppearance& appearance) override;
    void ApplyOSDAppearance(const SubtitleAppearance& appearance) override;

  private:
    // Runs `apply` on a task of each existing player's engine.
    template <class Apply>
    void ForEachPlayer(Apply apply);

    const std::weak_ptr<MediaPlayers> players_;
};

}  // namespace kestrel::media
