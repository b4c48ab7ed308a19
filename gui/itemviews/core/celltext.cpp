/*
 * Turns a cell's value into the text a user sees, and cuts text to the buffer of an item. A custom
 * format function comes before everything else; otherwise the value's type picks the formatting,
 * and types without a branch of their own go to the pattern formatter.
 */
#include "gui/itemviews/core/celltext.h"

#include <algorithm>

#include "data/Rational.h"
#include "data/TimeHelpers.h"
#include "data/Utf.h"
#include "data/ValueText.h"

namespace gui {

namespace {

constexpr std::string_view kHeavyCheckMark = "\u2714";

}  // namespace

std::string CellText(const data::Value& value, const CellFormat& format,
                     const data::NumberSeparators& separators) {
    if (format.formatFunc) return format.formatFunc(value);
    // A precision of 0 means two decimals.
    const int decimals = format.precision == 0 ? 2 : format.precision;
    if (const auto* text = value.If<std::string>()) return *text;
    if (const auto* rational = value.If<data::Rational>())
        return data::formatBigRatGrouped(*rational, decimals, separators);
    if (const auto* f = value.If<double>())
        return data::FormatFloatGrouped(*f, decimals, separators);
    if (const auto* f = value.If<float>())
        return data::FormatFloatGrouped(*f, decimals, separators);
    // Years up to 1601 give an empty cell; 1602 is the first year shown.
    if (const auto* time = value.If<data::Time>())
        return time->Year() <= 1601 ? std::string() : data::FormatTimeLayout(*time, format.format);
    if (const auto* flag = value.If<bool>()) return *flag ? std::string(kHeavyCheckMark) : "";
    // An empty value is an empty cell: the "<nil>" of the logs is no text for a user.
    if (value.IsNull()) return {};
    return data::PatternText(format.format, value);
}

std::string CellText(const data::Value& value, const CellFormat& format) {
    return CellText(value, format, data::GetNumberSeparators());
}

std::u16string ItemBufferText(std::string_view text, int bufferSize) {
    if (bufferSize <= 0) return {};
    // Text ends at the first NUL; without one, find gives npos and the whole text is kept.
    std::u16string units = data::Utf16(text.substr(0, text.find('\0')));
    // One unit stays free for the terminator: a buffer of 10 takes at most 9.
    const size_t limit = static_cast<size_t>(std::min(bufferSize - 1, kMaxItemTextUnits));
    if (units.size() > limit) {
        size_t cut = limit;
        // A cut between the halves of a surrogate pair would leave a broken character, so the
        // first half goes too. With a limit of 5 and a pair at indexes 4 and 5, 4 units remain.
        if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;
        units.resize(cut);
    }
    return units;
}

}  // namespace gui
