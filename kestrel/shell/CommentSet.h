#pragma once
// The comment panes' common set-up: "~" when the pane does not apply here (disabled, light
// yellow, empty), a blank text for an empty pane (enabled, light grey), any other text shown
// (enabled, white).

#include <string_view>

#include "gui/controls/textedit.h"

namespace kestrel {

// Nothing without a box. GUI thread.
void CommentSet(gui::TextEdit* box, std::string_view text);

}  // namespace kestrel
