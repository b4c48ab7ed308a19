#pragma once
// The texts of table cells: how a model's value becomes the text of its column, and how a text is
// fitted into the buffer that a list view or tree view offers for it.

#include <functional>
#include <string>
#include <string_view>

#include "data/Format.h"
#include "data/Time.h"
#include "data/Value.h"

namespace gui {

// How a column turns values into text.
struct CellFormat {
    // A print pattern whose first verb (%v, %s, %d ...) takes the value's text; for points in
    // time a date layout ("2006-01-02 15:04:05" style).
    std::string format = "%v";
    // Decimals of numbers; 0 shows 2.
    int precision = 0;
    // When set, makes every text of the column.
    std::function<std::string(const data::Value&)> formatFunc;
};

// The cell text of a value: a text as it is; a rational or floating-point number with the
// column's decimals and the digits grouped by the separators; a point in time by the date layout,
// nothing for the year 1601 or before (the zero of the system's file times); true a heavy check
// mark, false nothing; anything else by the print pattern.
std::string CellText(const data::Value& value, const CellFormat& format,
                     const data::NumberSeparators& separators);
std::string CellText(const data::Value& value, const CellFormat& format);

// The most UTF-16 units, terminating zero not counted, that a list view or tree view item text
// shows.
inline constexpr int kMaxItemTextUnits = 263;

// The text as it goes into a view's buffer of `bufferSize` units: up to its first NUL (which the
// view would take as its end), at most bufferSize - 1 and kMaxItemTextUnits units, never ending
// in half a surrogate pair. The terminating zero is not included.
std::u16string ItemBufferText(std::string_view text, int bufferSize);

}  // namespace gui
