#pragma once
// Which player a play request from the menus and controls goes to: the internal one, which draws
// into the viewer's image view, whenever the viewer is at hand or no external player is allowed;
// otherwise the external one.

#include <string_view>

namespace kestrel::media {

enum class PlayerKind { Internal, External };

// What the choice looks at.
struct PlayerChoiceInputs {
    bool allowExtern = false;     // the external player is allowed at all
    bool editorShown = false;     // the View tab's Editor page is on screen
    bool playListShown = false;   // the View tab's Play List page is on screen
    bool editWindow = false;      // the edit window exists
    std::string_view playMethod;  // how the Play List page plays an entry ("goto": in the viewer)
};

// The internal player without the external one allowed, on the View tab's Editor page, while the
// edit window exists, or on the Play List page when it plays its entries in the viewer; else the
// external player.
PlayerKind ChoosePlayer(const PlayerChoiceInputs& inputs);

}  // namespace kestrel::media
