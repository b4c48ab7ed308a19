#pragma once
// What the note-style and note windows show of a style: the looks of the style dialog's three
// preview labels, and the note dialog's choice of a working style, whose fonts and colours its
// two edits take. GUI thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/SettingsRecords.h"
#include "kestrel/viewer/core/NoteBook.h"
#include "kestrel/viewer/core/NoteStyleTable.h"

namespace kestrel {

// A text in a font (none: the window's own) and a colour, on a background colour.
struct NoteLook {
    std::optional<Font> font;
    Color text = 0, fill = 0;
    bool operator==(const NoteLook&) const = default;
};

// The style dialog's previews: "Title" and "body" in their appearance's font and colours, "frame"
// in the line colour on the body's background.
struct NoteStylePreview {
    NoteLook title, body, frame;
    bool operator==(const NoteStylePreview&) const = default;
};
NoteLook NoteAppearanceLook(const NoteAppearance& appearance);
NoteStylePreview PreviewOf(const EditStyle& style);
// A cell of the style table: the title and body columns as their previews, thickness and radius
// as the frame's; ID and usage text in the table's own look (none).
std::optional<NoteLook> NoteStyleCellLook(const EditStyle& style, NoteStyleColumn column);

// The note dialog over one note of a note book: the working style is the one the style box
// names, looked up in the program's list first, then the book's, else a default style of that
// name. OK puts the working style into the book's list and then into the program's.
class NoteStyleChoice {
  public:
    NoteStyleChoice(const EditDocument& book, const EditStyleList& programStyles,
                    std::string_view name)
        : book_(book),
          programStyles_(programStyles),
          working_(book.GetStyle(programStyles, name)) {}

    const std::shared_ptr<EditStyle>& Working() const { return working_; }
    // The names the style box offers: each known style once, in natural order.
    std::vector<std::string> Names() const { return book_.GetStyleNames(programStyles_); }
    // The style box now names `name`.
    void Choose(std::string_view name);

  private:
    const EditDocument& book_;
    const EditStyleList& programStyles_;
    std::shared_ptr<EditStyle> working_;
};

// OK of the note dialog: the working style goes into the book's list, then the program's.
void KeepNoteStyle(EditDocument& book, EditStyleList& programStyles,
                   const std::shared_ptr<EditStyle>& working);

}  // namespace kestrel
