#pragma once
// How the look of subtitles and of the on-screen display reaches the media players. The settings
// screen edits MediaPlayer.Subtitle and MediaPlayer.OSD of the settings record and then pushes
// them; each player that shows them (the viewer's own and the outside one) joins here when it is
// made and leaves when it goes. Until a player has joined, a push reaches nobody.

#include <memory>
#include <vector>

#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

// A player as the appearance pushes see it. Called on the thread that pushes (the GUI thread).
class AppearancePlayer {
  public:
    virtual ~AppearancePlayer() = default;
    // Takes the subtitle look; the player then sets its stream method again on a task of its own,
    // so that a new subtitle language takes effect.
    virtual void ApplySubtitleAppearance(const SubtitleAppearance& appearance) = 0;
    virtual void ApplyOSDAppearance(const SubtitleAppearance& appearance) = 0;
};

// Lets a player take the pushes while the returned handle lives.
[[nodiscard]] std::shared_ptr<void> JoinAppearancePlayer(std::shared_ptr<AppearancePlayer> player);

class KestrelSettings;

// Corrects MediaPlayer.Subtitle of the settings record in place (see SubtitleAppearance::Correct),
// then pushes a copy taken under its lock to every player.
void SetSubtitleAppearance(KestrelSettings& settings);
// Pushes MediaPlayer.OSD the same way.
void SetOSDAppearance(KestrelSettings& settings);

}  // namespace kestrel
