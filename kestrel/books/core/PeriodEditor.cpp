/*
 * Turns choices in four word lists into a period ID with its days, and writes the dialog's entry
 * into the period being edited. Choose leads to Compose, which rebuilds the ID from the current
 * entries and asks PeriodDaysOfID for matching days; SelectID takes the same path from an existing
 * ID. Accept works on the caller's Period in place and falls back on the copy taken at
 * construction when an edit is refused. The editor refers to that Period and to the current books
 * without owning them, so both must outlive it.
 */
#include "kestrel/books/core/PeriodEditor.h"

#include <chrono>
#include <utility>

#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/books/core/Account.h"

namespace kestrel {
namespace {

std::size_t LevelIndex(PeriodLevel level) {
    return static_cast<std::size_t>(level);
}

// The opening's default dates, made on the period itself; the copy is what OK may restore.
Period WithDefaultDates(Period& period) {
    data::DateDefaultThisYear(period.From);
    data::DateDefaultThisYear(period.To);
    return period;
}

int FiscalStart(const Account* books) {
    std::int64_t start = books ? books->StartQ1 : 1;
    data::IntLimit<std::int64_t>(start, 1, 12);
    return static_cast<int>(start);
}

// The calendar month (1 to 12) that the ID's second or third word names among the month words,
// 0 for none.
int MonthOfWords(const data::Strings& words, const std::vector<std::string>& months) {
    // The first word is the year and is skipped. In "2024 Q1 Mar", Q1 is no month word and Mar at
    // index 2 gives 3. The empty entry that closes a short list does not count as a month.
    for (std::size_t at = 1; at < words.size() && at < 3; ++at) {
        const int index = data::StringsIndexOf(months, words[at]);
        if (index >= 0 && index < 12 && !months[static_cast<std::size_t>(index)].empty())
            return index + 1;
    }
    return 0;
}

}  // namespace

PeriodWordLists SplitPeriodWords(const PeriodSettings& words) {
    PeriodWordLists lists;
    const std::string* texts[kPeriodLevels] = {&words.Years, &words.Quarters, &words.Months,
                                               &words.Groups};
    for (std::size_t level = 0; level < kPeriodLevels; ++level) {
        const data::Strings split = data::SplitWords(*texts[level]);
        lists[level].assign(split.begin(), split.end());
        // The year list gets no empty entry, so no entry of it can take the year out of the ID.
        if (level != LevelIndex(PeriodLevel::Year)) lists[level].emplace_back();
    }
    return lists;
}

data::Time PickerDay(const data::Time& time) {
    const data::CivilTime day = time.Civil();
    // The day is rebuilt in local time rather than converted: midnight UTC on 1 January would
    // otherwise show as 31 December west of Greenwich.
    return data::Time::Date(day.year, day.month, day.day, 0, 0, 0, 0, data::Time::Zone::Local);
}

bool PeriodDaysOfID(std::string_view id, const Account* current, const Account* own,
                    const std::vector<std::string>& months, PeriodDays& days) {
    if (!current) return false;
    if (!own) own = current;
    const data::Strings words = data::SplitWords(id);
    if (words.empty()) return false;
    const std::int64_t year = data::StringAsInt(words[0]);
    if (year < current->StartYear || year > data::Now().InLocal().Year() + 1) return false;
    const int start = FiscalStart(current);
    if (const int month = MonthOfWords(words, months); month > 0) {
        // The fiscal year Y holds its months from its start month on, the rest in Y + 1.
        const int inYear = static_cast<int>(year) + (month < start ? 1 : 0);
        // With a fiscal start in April, "2024 Feb" becomes 1 to 28 February 2025; the end is the
        // next month's start less a nanosecond, which fits months of any length.
        const data::Time first =
            data::Time::Date(inYear, month, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
        const data::Time last = first.AddDate(0, 1, 0).Add(-std::chrono::nanoseconds(1));
        days = {PickerDay(first), PickerDay(last)};
        return true;
    }
    if (words.size() > 2) return false;
    std::pair<data::Time, data::Time> bounds;
    if (words.size() == 1) {
        // This day only selects a span; its bounds follow the own books. With current books
        // starting in April and own books in January, "2024" gives 1 April 2024 here and January
        // to December 2024 as the result.
        const data::Time day =
            data::Time::Date(static_cast<int>(year), start, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
        bounds = PeriodDatesYearFromTo(day, FiscalStart(own));
    } else {
        static constexpr std::string_view kQuarters[] = {"Q1", "Q2", "Q3", "Q4"};
        int quarter = 0;
        while (quarter < 4 && words[1] != kQuarters[quarter])
            ++quarter;
        if (quarter == 4) return false;
        // With a start in April, Q4 gives month 13, which is January of the next year. The start
        // is at most 12 and the offset at most 9, so one wrap is enough.
        int month = start + 3 * quarter;
        std::int64_t inYear = year;
        if (month > 12) {
            month -= 12;
            ++inYear;
        }
        const data::Time day =
            data::Time::Date(static_cast<int>(inYear), month, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
        bounds = PeriodDatesQuarterFromTo(day, FiscalStart(own));
    }
    days = {PickerDay(bounds.first), PickerDay(bounds.second)};
    return true;
}

// kept_ is declared before days_ and so is initialised first: its call puts the default dates into
// the period, which days_ then reads. Reordering the members would show the unset dates.
PeriodEditor::PeriodEditor(Period& period, bool isNew, PeriodWordLists lists,
                           const Account* current)
    : period_(period),
      isNew_(isNew),
      kept_(WithDefaultDates(period)),
      lists_(std::move(lists)),
      currentBooks_(current),
      id_(period.ID),
      days_{PickerDay(period.From), PickerDay(period.To)} {}

bool PeriodEditor::Choose(PeriodLevel level, int index) {
    const auto& list = lists_[LevelIndex(level)];
    if (index < 0 || index >= static_cast<int>(list.size())) index = -1;
    int& current = current_[LevelIndex(level)];
    if (current == index) return false;
    current = index;
    Compose();
    return true;
}

void PeriodEditor::Compose() {
    // A year is always part of the ID: with none chosen the first one is, and that choice
    // composes once more, as a user's would.
    if (Current(PeriodLevel::Year) < 0 && !lists_[LevelIndex(PeriodLevel::Year)].empty())
        (void)Choose(PeriodLevel::Year, 0);
    // The nested composition already has a year, so it goes no deeper. This outer one then
    // composes the same entries again, and daysSet_ can rise by two for one choice.
    std::vector<std::string> words;
    for (std::size_t level = 0; level < kPeriodLevels; ++level) {
        const int current = current_[level];
        if (current >= 0 && !lists_[level][current].empty())
            words.push_back(lists_[level][current]);
    }
    id_ = data::JoinWords(words);
    PeriodDays days;
    if (PeriodDaysOfID(id_, currentBooks_, period_.books, lists_[LevelIndex(PeriodLevel::Month)],
                       days)) {
        days_ = days;
        ++daysSet_;
    }
}

void PeriodEditor::SelectID(std::string_view id) {
    for (const std::string& word : data::SplitWords(id)) {
        for (std::size_t level = 0; level < kPeriodLevels; ++level) {
            // A word found in several lists is chosen in each of them, and levels that no word
            // names keep their entry. Every new choice composes, so the ID passes through
            // intermediate forms.
            if (const int index = data::StringsIndexOf(lists_[level], word); index >= 0)
                (void)Choose(static_cast<PeriodLevel>(level), index);
        }
    }
}

std::vector<std::string> PeriodEditor::PrevIDs() const {
    std::vector<std::string> ids;
    if (period_.books) ids = period_.books->ListPeriodID();
    // The empty entry stands for no previous period: Prev returns null for it.
    ids.emplace_back();
    return ids;
}

bool PeriodEditor::Accept(const PeriodEntry& entry) {
    period_.PrevID = entry.PrevID;
    period_.ID = entry.ID;
    period_.From = entry.From;
    period_.To = entry.To;
    period_.Locked = entry.Locked;
    period_.AutoExtend = entry.AutoExtend;
    // Whole days must be set before the checks, so that a period of a single day has From before
    // To.
    data::DateSetStartOfDay(period_.From);
    data::DateSetEndOfDay(period_.To);
    // A period is edited in its books, which ask the questions; without books nothing is kept.
    if (!period_.books) {
        if (!isNew_) period_ = kept_;
        return false;
    }
    Asker& asker = period_.books->Questions();
    // A refused new period keeps the entry just written, unlike an edited one; Create runs only
    // after the checks pass.
    if (isNew_) return period_.confirmValidation(asker) && period_.Create();
    if (period_.confirmValidation(asker) && kept_.confirmChanges(period_, asker)) return true;
    // The copy was taken after the default dates were set, so the restored period has those and
    // not its unset ones.
    period_ = kept_;
    return false;
}

}  // namespace kestrel
