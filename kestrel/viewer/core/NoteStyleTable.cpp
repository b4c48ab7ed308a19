/*
 * Gives the note-style table its cell texts, its sort order and its row changes. Sorting by a font
 * column compares the very texts that the cells show, while the other columns compare the style's
 * fields. The functions work on the caller's list in place, and inserting and deleting report
 * which row is to be current afterwards.
 */
#include "kestrel/viewer/core/NoteStyleTable.h"

#include <algorithm>
#include <functional>

#include "data/Format.h"
#include "data/Strings.h"

namespace kestrel {
namespace {

std::string AppearanceText(const NoteAppearance& appearance) {
    const Font& font = appearance.Font;
    // The values are matched by position, and the four flags are all bools, so a swapped pair
    // would compile and show the wrong words.
    return data::FontFormat(
        {font.Family, font.PointSize, font.Bold, font.Italic, font.Underline, font.StrikeOut},
        appearance.Transparency);
}

// Below zero, zero or above zero, as the column orders two styles.
int CompareBy(NoteStyleColumn column, const EditStyle& a, const EditStyle& b) {
    switch (column) {
        case NoteStyleColumn::ID:
            return data::StringCompare(a.ID, b.ID, true);
        case NoteStyleColumn::Usage:
            return data::StringCompare(a.Usage, b.Usage, true);
        case NoteStyleColumn::Title:
        case NoteStyleColumn::Text:
            // Plain text comparison, so "#14" comes before "#9".
            return NoteStyleCell(a, column).compare(NoteStyleCell(b, column));
        case NoteStyleColumn::Border:
            // Gives 1, 0 or -1 without a subtraction of the values, which could overflow: 3
            // against 10 is 0 - 1 = -1.
            return (a.LineThickness > b.LineThickness) - (a.LineThickness < b.LineThickness);
        case NoteStyleColumn::Corner:
            return (a.CornerRadius > b.CornerRadius) - (a.CornerRadius < b.CornerRadius);
    }
    return 0;
}

}  // namespace

std::string NoteStyleCell(const EditStyle& style, NoteStyleColumn column) {
    switch (column) {
        case NoteStyleColumn::ID:
            return style.ID;
        case NoteStyleColumn::Usage:
            return style.Usage;
        case NoteStyleColumn::Title:
            return AppearanceText(style.Title);
        case NoteStyleColumn::Text:
            return AppearanceText(style.Text);
        case NoteStyleColumn::Border:
            return std::to_string(style.LineThickness);
        case NoteStyleColumn::Corner:
            return std::to_string(style.CornerRadius);
    }
    return {};
}

void SortNoteStyles(EditStyleList& styles, NoteStyleColumn column, bool descending) {
    // Styles that are missing sort last.
    std::ranges::stable_sort(styles.Items(), [&](const auto& a, const auto& b) {
        // Stands before the direction is looked at, so missing styles come last in a descending
        // sort too. Two missing ones give false both ways, as a sort's comparison must.
        if (!a || !b) return a && !b;
        const int order = CompareBy(column, *a, *b);
        // Turning the comparison round, rather than the sorted list, leaves equal styles in their
        // former order in both directions.
        return descending ? order > 0 : order < 0;
    });
}

std::optional<std::size_t> InsertNoteStyle(EditStyleList& styles,
                                           const std::shared_ptr<EditStyle>& style,
                                           bool dialogAccepted) {
    // The pointer is tested before its ID is read, so null is refused as well.
    if (!dialogAccepted || !style || style->ID.empty()) return std::nullopt;
    styles.push_back(style);
    return styles.size() - 1;
}

std::string DeleteNoteStyleQuestion(const EditStyle& style) {
    return "Delete this EditStyle: " + style.ID;
}

std::optional<std::size_t> DeleteNoteStyle(EditStyleList& styles, std::size_t row) {
    // Must come before the erase, which needs an iterator to an existing element.
    if (row >= styles.size()) return std::nullopt;
    styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(row));
    // The size is now one less. Of three rows, deleting row 1 moves the third into its place and
    // gives 1; deleting row 2 leaves nothing there and gives none.
    if (row >= styles.size()) return std::nullopt;
    return row;
}

}  // namespace kestrel
