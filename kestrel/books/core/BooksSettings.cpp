#include "kestrel/books/core/BooksSettings.h"

#include <string>

#include "data/Time.h"

namespace kestrel {

BooksSettings BooksSettings::Defaults() {
    BooksSettings settings;
    const int year = data::Now().Year();
    for (int y = year; y > year - 10; --y) {
        if (!settings.PeriodYears.empty()) settings.PeriodYears += ' ';
        settings.PeriodYears += std::to_string(y);
    }
    return settings;
}

BooksSettings& BooksConfig() {
    static BooksSettings settings = BooksSettings::Defaults();
    return settings;
}

}  // namespace kestrel
