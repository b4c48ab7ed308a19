#include "kestrel/media/core/PlayerChoice.h"

#include "kestrel/common/core/ProgramState.h"

namespace kestrel::media {

PlayerKind ChoosePlayer(const PlayerChoiceInputs& inputs) {
    const bool viewTab = inputs.mainTab == kTabView;
    const bool internal =
        !inputs.allowExtern || (viewTab && inputs.viewTab == kViewTabEditor) || inputs.editWindow ||
        (viewTab && inputs.viewTab == kViewTabPlaylist && inputs.playMethod == "goto");
    return internal ? PlayerKind::Internal : PlayerKind::External;
}

}  // namespace kestrel::media
