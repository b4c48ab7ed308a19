/*
 * Puts the text of one value into a print pattern. The pattern is scanned once from left to right,
 * and the verb letter does not affect how the value is written.
 */
#include "data/ValueText.h"

#include "data/Convert.h"

namespace data {

std::string PatternText(std::string_view format, const Value& value) {
    const std::string text = AnyString(value);
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        // A lone percent sign at the very end is copied like ordinary text.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flags, width and precision are skipped without effect: "[%5d]" with 7 gives "[7]", with
        // no padding.
        size_t j = i + 1;  // flags, width and precision up to the verb letter
        while (j < format.size() &&
               std::string_view("+-# 0123456789.").find(format[j]) != std::string_view::npos)
            ++j;
        // The pattern ends before a verb letter, so the rest is copied as it stands.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        // There is one value for the whole pattern, so a second verb gets a marker: "%v %v" with 7
        // gives "7 %!v(MISSING)".
        out += used ? std::string("%!") + format[j] + "(MISSING)" : text;
        used = true;
        i = j;
    }
    return used ? out : (format.empty() ? text : out);
}

}  // namespace data
