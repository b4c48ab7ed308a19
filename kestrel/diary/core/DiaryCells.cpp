/*
 * Turns an entry into the short texts of a table row and of the delete question. The functions
 * keep no state and change nothing; the date format follows from the selected period and the
 * options, and the title from the first line of the entry's markdown.
 */
#include "kestrel/diary/core/DiaryCells.h"

#include <array>

#include "data/TimeHelpers.h"

namespace kestrel {

namespace {

// Indexed by data::WeekDay, so the order has to start with Monday at 0.
constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu",
                                                       "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string_view DiaryDayName(const data::Time& time) {
    return kDayNames[static_cast<std::size_t>(data::WeekDay(time))];
}

std::string_view DiaryMonthName(int month) {
    // A month outside 1 to 12 gives an empty text instead of reading past the table.
    return month >= 1 && month <= 12 ? kMonthNames[static_cast<std::size_t>(month - 1)] : "";
}

std::string EntryWhenText(const DiaryEntry& entry, const DiaryFilter* filter,
                          const DiaryOption& option) {
    const bool day = filter && filter->Type == data::trDay;
    std::string date;
    // For a day with ShowDate off this branch wins, so ShowTime makes no difference there.
    if (day && !option.ShowDate) {
        date = data::DateHHMMSS(entry.When);
    } else if (option.ShowTime || day) {
        date = data::DateYYMMDDHHMMSS(entry.When);
    } else {
        date = data::DateYYMMDD(entry.When);
    }
    return std::string(DiaryDayName(entry.When)) + " " + date;
}

std::string EntryWhatText(const DiaryEntry& entry) {
    std::string_view line = entry.topic.What;
    // Without a newline find gives npos, and substr then takes the whole text.
    line = line.substr(0, line.find('\n'));
    constexpr std::string_view kTrimmed = " #\r";
    const std::size_t first = line.find_first_not_of(kTrimmed);
    // Needed before the substr below, which would throw for a start of npos.
    if (first == std::string_view::npos) return {};
    // For "## Title ##\r" the first kept character is at 3 and the last at 7, so 5 characters
    // remain: "Title".
    return std::string(line.substr(first, line.find_last_not_of(kTrimmed) - first + 1));
}

std::string EntryDeleteQuestion(const DiaryEntry& entry) {
    return "Delete this diaryEntry: " + data::TimeStamp(entry.When);
}

}  // namespace kestrel
