#pragma once
// The viewer's four edit modes. In the "Note" mode clicks in the viewer place, edit, move and
// delete notes; the other three are only recorded and shown checked in the Edit menu.

#include <array>
#include <string_view>

namespace kestrel {

enum class EditorMode { Navigate = 1, Note, Book, Margins };

// A mode's Edit-menu entry: its text, which is also the mode's recorded name, and the letter
// that with Ctrl chooses it.
struct EditorModeEntry {
    EditorMode mode;
    std::string_view text;
    char key;
};
inline constexpr std::array<EditorModeEntry, 4> kEditorModes{{
    {EditorMode::Navigate, "Navigate", 'N'},
    {EditorMode::Note, "Note", 'E'},
    {EditorMode::Book, "Book", 'B'},
    {EditorMode::Margins, "Margins", 'M'},
}};

std::string_view EditorModeText(EditorMode mode);

// The check marks of the four entries, in the order of kEditorModes, once `chosen` is chosen:
// that one checked, the other three not.
std::array<bool, 4> EditorModeChecks(EditorMode chosen);

}  // namespace kestrel
