#pragma once
// The rules of the note-style table on the Styles tab: the cell texts of its six columns, its sort
// (which orders the program's list itself, so the stored order is the last sort), and what Insert,
// Delete and the style dialog's Cancel do to the list and to a style. GUI thread only.

#include <cstddef>
#include <optional>
#include <string>

#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

enum class NoteStyleColumn { ID, Usage, Title, Text, Border, Corner };
inline constexpr int kNoteStyleColumns = 6;

// The text of a cell: the ID, the usage text, the title's and the body's font with their
// transparency ("#14 Segoe UI, Bold, 30%"), the line thickness, the corner radius.
std::string NoteStyleCell(const EditStyle& style, NoteStyleColumn column);

// Sorts the list stably by a column: ID and usage text in natural order ignoring case, the font
// texts by their bytes, thickness and radius as numbers; descending uses the reverse comparison.
void SortNoteStyles(EditStyleList& styles, NoteStyleColumn column, bool descending);

// Insert: a style the dialog closed with OK and that has an ID is appended (a repeated ID too);
// the result is its row. Anything else adds nothing.
std::optional<std::size_t> InsertNoteStyle(EditStyleList& styles,
                                           const std::shared_ptr<EditStyle>& style,
                                           bool dialogAccepted);

// The question Delete asks before removing the style.
std::string DeleteNoteStyleQuestion(const EditStyle& style);
// Removes the row; the row stays current when a style moved up into it, none is current when it
// was the last row. A row outside the list removes nothing.
std::optional<std::size_t> DeleteNoteStyle(EditStyleList& styles, std::size_t row);

// A style as the style dialog found it: Cancel puts every field back, usage text and colours
// included.
class NoteStyleEdit {
  public:
    explicit NoteStyleEdit(EditStyle& style) : style_(style), original_(style) {}
    void Cancel() { style_ = original_; }

  private:
    EditStyle& style_;
    EditStyle original_;
};

}  // namespace kestrel
