/*
 * Looks modes up in kEditorModes by value, not by position; a mode the table doesn't list gives
 * empty text and no check mark.
 */
#include "kestrel/viewer/core/EditorModes.h"

namespace kestrel {

std::string_view EditorModeText(EditorMode mode) {
    for (const EditorModeEntry& entry : kEditorModes)
        if (entry.mode == mode) return entry.text;
    return {};
}

std::array<bool, 4> EditorModeChecks(EditorMode chosen) {
    std::array<bool, 4> checks{};
    for (std::size_t i = 0; i < kEditorModes.size(); ++i)
        checks[i] = kEditorModes[i].mode == chosen;
    return checks;
}

}  // namespace kestrel
