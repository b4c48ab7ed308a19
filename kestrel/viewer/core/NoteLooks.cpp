/*
 * Turns an edit style into the looks that the note windows show, and carries a chosen style from
 * lookup to keeping. Table cells take their look from the same preview the dialog shows, so the
 * two agree. NoteStyleChoice only reads the two lists; KeepNoteStyle is the step that writes them.
 */
#include "kestrel/viewer/core/NoteLooks.h"

namespace kestrel {

NoteLook NoteAppearanceLook(const NoteAppearance& appearance) {
    return {.font = appearance.Font, .text = appearance.TextColor, .fill = appearance.FillColor};
}

NoteStylePreview PreviewOf(const EditStyle& style) {
    return {.title = NoteAppearanceLook(style.Title),
            .body = NoteAppearanceLook(style.Text),
            .frame = {.font = std::nullopt, .text = style.LineColor, .fill = style.Text.FillColor}};
}

std::optional<NoteLook> NoteStyleCellLook(const EditStyle& style, NoteStyleColumn column) {
    switch (column) {
        case NoteStyleColumn::ID:
        case NoteStyleColumn::Usage:
            return std::nullopt;
        case NoteStyleColumn::Title:
            return PreviewOf(style).title;
        case NoteStyleColumn::Text:
            return PreviewOf(style).body;
        case NoteStyleColumn::Border:
        case NoteStyleColumn::Corner:
            return PreviewOf(style).frame;
    }
    return std::nullopt;
}

void NoteStyleChoice::Choose(std::string_view name) {
    // Drops the hold on the former working style without saving it.
    working_ = book_.GetStyle(programStyles_, name);
}

void KeepNoteStyle(EditDocument& book, EditStyleList& programStyles,
                   const std::shared_ptr<EditStyle>& working) {
    if (!working) return;
    // Both lists are handed the same shared object, not copies of it.
    book.SaveStyle(working);
    PutEditStyle(programStyles, working);
}

}  // namespace kestrel
