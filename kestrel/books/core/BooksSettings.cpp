/*
 * Hands out the books' settings by value, from a registered source function if there is one and
 * otherwise from a process-wide record filled with defaults on first use. A mutex guards the
 * source function itself, but not that fallback record.
 */
#include "kestrel/books/core/BooksSettings.h"

#include <mutex>
#include <string>
#include <utility>

#include "data/Time.h"

namespace kestrel {

BooksSettings BooksSettings::Defaults() {
    BooksSettings settings;
    const int year = data::Now().Year();
    // In 2025 this yields "2025 2024" and so on down to "2016": ten words, newest first, with no
    // space at either end.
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

namespace {

std::mutex sourceLock;
std::function<BooksSettings()>& Source() {
    static std::function<BooksSettings()> source;
    return source;
}

}  // namespace

void SetBooksSettingsSource(std::function<BooksSettings()> source) {
    std::lock_guard lock(sourceLock);
    Source() = std::move(source);
}

BooksSettings BooksSettingsOf(KestrelSettings& settings) {
    // The whole copy is made within one Exclusive call, so its fields all come from the same state
    // of the record.
    return settings.Exclusive([&] {
        BooksSettings books;
        books.PeriodYears = settings.Period.Years;
        books.PeriodQuarters = settings.Period.Quarters;
        books.PeriodMonths = settings.Period.Months;
        books.PeriodGroups = settings.Period.Groups;
        books.ShowBalanceTotals = settings.ShowBalanceTotals;
        books.GrayBalanceTotals = settings.GrayBalanceTotals;
        books.Labels = settings.Labels;
        return books;
    });
}

BooksSettings CurrentBooksSettings() {
    std::function<BooksSettings()> source;
    {
        // The function is copied under the lock and called after its release, so a slow source
        // holds up nobody here, and one that sets a new source does not deadlock.
        std::lock_guard lock(sourceLock);
        source = Source();
    }
    return source ? source() : BooksConfig();
}

}  // namespace kestrel
