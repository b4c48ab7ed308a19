#pragma once
// The program's two players: the internal one draws into the viewer's image view, the external
// one has an engine window of its own (or the desktop). Either is replaced whole when it is made
// anew; readers take a shared hold, so a record stays alive while any task still uses it.

#include <cstdint>
#include <memory>
#include <mutex>

#include "kestrel/media/core/MediaPlayer.h"

namespace kestrel::media {

class MediaPlayers : public std::enable_shared_from_this<MediaPlayers> {
  public:
    explicit MediaPlayers(std::shared_ptr<MediaEngine> engine) : engine_(std::move(engine)) {}

    std::shared_ptr<MediaPlayer> Internal() const;
    std::shared_ptr<MediaPlayer> External() const;

    // Makes the external player when it is missing or has no engine: in `desktopWindow` when one
    // is given, else with a window of its own. When its engine shuts itself down (its window was
    // closed) or a failed stream wants a fresh engine, a new one takes its place.
    std::shared_ptr<MediaPlayer> InitExternal(std::uint64_t desktopWindow = 0);
    // Makes the internal player in the image view's window when it is missing or has no engine.
    std::shared_ptr<MediaPlayer> InitInternal(std::uint64_t imageView);

    // At program exit: the desktop player's file or address, position and mute go into the
    // settings while it plays (else they are cleared, mute on), both players are unloaded and
    // shut down, and the players' tasks end.
    void Exit();

  private:
    // Keeps `player` in `slot` unless a player with an engine came first; gives the one kept.
    std::shared_ptr<MediaPlayer> Keep(std::shared_ptr<MediaPlayer>& slot,
                                      std::shared_ptr<MediaPlayer> player);

    const std::shared_ptr<MediaEngine> engine_;
    // The two pointers are read and replaced whole under the lock (the standard atomic shared
    // pointer of this compiler hides its lock from the thread checker).
    mutable std::mutex mutex_;
    std::shared_ptr<MediaPlayer> internal_, external_;
};

}  // namespace kestrel::media
