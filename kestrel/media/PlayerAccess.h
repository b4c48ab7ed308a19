#pragma once
// What the Play menu and the play commands reach of the program's players: the engine and the
// two players, which of them is selected, what they ask the GUI to refresh, and the one stream
// import. The program implements it and outlives what is made with it; GUI thread only.

#include <functional>
#include <memory>
#include <string_view>

#include "data/Event.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/media/core/PlayMenuChoices.h"
#include "kestrel/media/core/PlayerServices.h"

namespace kestrel {
namespace media {
class MediaEngine;
class MediaPlayer;
class MediaPlayers;
class WebStreamImport;
}  // namespace media

class PlayerAccess {
  public:
    using SelectedPlayer = std::shared_ptr<media::MediaPlayer>;
    using PlayerNotices = data::EventT<media::PlayerNotice, const SelectedPlayer&>;
    // Asks whether the user takes the responsibility for what a feature titled `title` fetches.
    using ResponsibilityAsk = std::function<media::Responsibility(std::string_view title)>;

    // The player the Play menu and the controls act on; none until a player exists.
    virtual Current<SelectedPlayer>& Selected() = 0;
    // What a player asks the GUI to refresh, with the player concerned.
    virtual PlayerNotices& Notices() = 0;
    // Whether the media engine's library is bound; the first time it is not, the user is told.
    virtual bool EngineReady() = 0;
    // Makes the players that are missing or have no engine.
    virtual void InitMediaPlayer() = 0;
    // The player a play request goes to, made when missing; none when it can't be made.
    virtual SelectedPlayer SelectedMediaPlayer() = 0;
    virtual media::MediaPlayers& Players() = 0;
    virtual media::MediaEngine& Engine() = 0;
    virtual media::WebStreamImport& StreamImport() = 0;
    // Imports the internal player's web stream once the user has taken the responsibility.
    virtual void ImportStream(const ResponsibilityAsk& ask) = 0;

  protected:
    PlayerAccess() = default;
    ~PlayerAccess() = default;
    PlayerAccess(const PlayerAccess&) = default;
    PlayerAccess& operator=(const PlayerAccess&) = default;
};

}  // namespace kestrel
