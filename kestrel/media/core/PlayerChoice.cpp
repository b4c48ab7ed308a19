/*
 * Settles the choice from the inputs alone, reading no setting or window itself, so callers gather
 * the state beforehand.
 */
#include "kestrel/media/core/PlayerChoice.h"

namespace kestrel::media {

PlayerKind ChoosePlayer(const PlayerChoiceInputs& inputs) {
    const bool internal = !inputs.allowExtern || inputs.editorShown || inputs.editWindow ||
                          (inputs.playListShown && inputs.playMethod == "goto");
    return internal ? PlayerKind::Internal : PlayerKind::External;
}

}  // namespace kestrel::media
