#pragma once
// The editing of one period as the period dialog does it. The ID is not typed: it is composed of
// the current entries of four word lists (years, quarters, months, groups) taken from the
// settings, and a year, a quarter or a month also gives the first and last day from the books'
// fiscal calendar. OK writes the entry into the period and checks it; a new period then enters
// its books, an edited one is confirmed change by change. GUI thread only.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/Time.h"
#include "kestrel/books/core/Period.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

enum class PeriodLevel : std::size_t { Year, Quarter, Month, Group };
inline constexpr std::size_t kPeriodLevels = 4;

// The word lists of the levels: the years' words; the quarters', months' and groups' words each
// followed by an empty entry, which takes that level out of the ID again.
using PeriodWordLists = std::array<std::vector<std::string>, kPeriodLevels>;
PeriodWordLists SplitPeriodWords(const PeriodSettings& words);

// The first and last day a date picker shows for two instants: local midnight of each one's own
// calendar day.
struct PeriodDays {
    data::Time from, to;
};
data::Time PickerDay(const data::Time& time);

// The days a composed ID stands for, false when it leaves the pickers as they are. Only with
// current books, and only for a year Y (the first word) with current->StartYear <= Y <= this
// year + 1: one word gives the fiscal year starting in month current->StartQ1 of Y, two words
// whose second is "Q1" to "Q4" that fiscal quarter; the bounds follow the fiscal start of the
// period's own books (`own`, the current books when null). A month word of `months` (the
// settings' month words, January first) as the second or third word gives that calendar month of
// fiscal year Y, whatever follows it: a month period is never proposed its quarter's days.
bool PeriodDaysOfID(std::string_view id, const Account* current, const Account* own,
                    const std::vector<std::string>& months, PeriodDays& days);

// What the dialog holds when OK is pressed: the picked days arrive as local midnight.
struct PeriodEntry {
    std::string PrevID, ID;
    data::Time From, To;
    bool Locked = false, AutoExtend = false;
};

class PeriodEditor {
  public:
    // The opening: dates of the period that were never set (year 1 or earlier) become that month
    // and day of this year, on the period itself; then a copy of it is kept. `current` is the
    // current books, which give the dates of a composed ID.
    PeriodEditor(Period& period, bool isNew, PeriodWordLists lists, const Account* current);

    const PeriodWordLists& Lists() const { return lists_; }
    // The current entry of a level's list; -1 for none.
    int Current(PeriodLevel level) const { return current_[static_cast<std::size_t>(level)]; }

    // The composed ID (the period's own until the first composition) and the pickers' days.
    const std::string& ID() const { return id_; }
    const PeriodDays& Days() const { return days_; }
    // Raised each time a composition sets the days.
    int DaysSet() const { return daysSet_; }

    // A new current entry of a list, chosen by the user or in code, composes the ID anew; false
    // when the entry was current already, which changes nothing.
    bool Choose(PeriodLevel level, int index);
    // Replays the ID: for each word in turn, each list makes current its first entry equal to it.
    void SelectID(std::string_view id);

    // The IDs of the books' periods in their order, then an empty entry.
    std::vector<std::string> PrevIDs() const;

    // OK: the entry is written into the period with From at the start and To at the end of its
    // day. A new period must pass its checks and enter its books; an edited one must pass its
    // checks and every change be confirmed, else it is put back as it was. False: the dialog
    // stays open.
    bool Accept(const PeriodEntry& entry);

  private:
    void Compose();

    Period& period_;
    const bool isNew_;
    const Period kept_;
    const PeriodWordLists lists_;
    const Account* currentBooks_;
    std::array<int, kPeriodLevels> current_{-1, -1, -1, -1};
    std::string id_;
    PeriodDays days_;
    int daysSet_ = 0;
};

}  // namespace kestrel
