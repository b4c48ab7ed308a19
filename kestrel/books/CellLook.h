#pragma once
// A cell's colours as the books' editors decide them, handed to a table view's cell style.

#include "gui/itemviews/tablemodels.h"
#include "kestrel/books/core/BookingsEditor.h"

namespace kestrel {

// A Windows colour value (0x00BBGGRR) as the toolkit's colour.
inline gui::Color CellColour(std::uint32_t value) {
    return gui::RGB(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Sets what the colours name; the rest stays the table's own.
inline void ApplyCellColours(const CellColours& colours, gui::CellStyle& style) {
    if (colours.text) style.TextColor = CellColour(*colours.text);
    if (colours.background) style.BackgroundColor = CellColour(*colours.background);
}

}  // namespace kestrel
