#include "data/ValueText.h"

#include <algorithm>

#include "data/Convert.h"

namespace data {

namespace {

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

std::string TimeLayoutText(const Time& time, std::string_view layout) {
    const CivilTime c = time.Civil();
    std::string out;
    for (size_t i = 0; i < layout.size();) {
        const std::string_view rest = layout.substr(i);
        if (rest.starts_with("2006")) {
            const std::string year = std::to_string(c.year);
            out += std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
            i += 4;
            continue;
        }
        const std::pair<std::string_view, int> tokens[] = {{"01", c.month},  {"02", c.day},
                                                           {"15", c.hour},   {"04", c.minute},
                                                           {"05", c.second}, {"06", c.year % 100}};
        const auto token =
            std::ranges::find_if(tokens, [&](const auto& t) { return rest.starts_with(t.first); });
        if (token != std::end(tokens)) {
            out += TwoDigits(token->second);
            i += 2;
        } else {
            out += layout[i++];
        }
    }
    return out;
}

std::string PatternText(std::string_view format, const Value& value) {
    const std::string text = AnyString(value);
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;  // flags, width and precision up to the verb letter
        while (j < format.size() &&
               std::string_view("+-# 0123456789.").find(format[j]) != std::string_view::npos)
            ++j;
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        out += used ? std::string("%!") + format[j] + "(MISSING)" : text;
        used = true;
        i = j;
    }
    return used ? out : (format.empty() ? text : out);
}

}  // namespace data
