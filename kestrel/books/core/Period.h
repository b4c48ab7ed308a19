#pragma once
// Accounting periods. A period's ID is one to four words (year, quarter, month, group) and its
// folder is the books folder with one level per word: 2024 Q1 Jan lies in 2024/Q1/Jan.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "data/Fields.h"
#include "data/Time.h"
#include "kestrel/books/core/Balance.h"

namespace kestrel {

class Account;
class Asker;

struct Period {
    std::string DB;  // the books folder's name
    std::string ID, PrevID;
    bool Locked = false;
    data::Time From, To;  // 00:00:00 of the first day, 23:59:59.999999999 of the last
    bool AutoExtend = false;
    std::int64_t Count = 0;    // bookings at the last rebuild
    std::string dir;           // memory only: the period's folder
    Account* books = nullptr;  // memory only
    std::string Comment;
    kestrel::Balance Balance;  // stored at the last rebuild

    static constexpr auto Fields() {
        return std::tuple{data::Field("DB", &Period::DB),
                          data::Field("ID", &Period::ID),
                          data::Field("PrevID", &Period::PrevID),
                          data::Field("Locked", &Period::Locked),
                          data::Field("From", &Period::From),
                          data::Field("To", &Period::To),
                          data::Field("AutoExtend", &Period::AutoExtend),
                          data::Field("Count", &Period::Count),
                          data::Field("Comment", &Period::Comment),
                          data::Field("Balance", &Period::Balance)};
    }

    // Adds a copy of the period to its books; false after a note when the ID is refused, or
    // without books.
    bool Create();
    // Computes the folder (once) and makes sure it exists; nothing without books.
    void SetDir();
    // A whole year (fewer than two words) takes no bookings.
    bool IsReadOnly() const;
    // The period named by PrevID, or null.
    Period* Prev() const;
    // The checks of an edited period before it is stored, asked through `asker`.
    bool confirmValidation(Asker& asker) const;
    // One confirmation per changed key field, against the new version.
    bool confirmChanges(const Period& changed, Asker& asker) const;
    // Recomputes and stores the balance of the period and of its ancestors.
    void rebuild();
};

// The first and last instant (00:00 UTC) of the fiscal year or quarter holding the time, for the
// fiscal year starting in month `startQ1`.
std::pair<data::Time, data::Time> PeriodDatesYearFromTo(const data::Time& time, int startQ1);
std::pair<data::Time, data::Time> PeriodDatesQuarterFromTo(const data::Time& time, int startQ1);

// True when periodID is empty or its words begin bookingPeriodID's words ("2024 Q1" matches
// "2024 Q1 Jan", "Out" does not match "Outsourcing").
bool PeriodMatch(std::string_view bookingPeriodID, std::string_view periodID);

// Orders periods by From, then by ID in natural order ignoring case.
bool PeriodLess(const Period& a, const Period& b);

// The text with the first letter of every word upper-cased.
std::string TitleWords(std::string_view text);

// The longest period ID: one folder level per word.
inline constexpr std::size_t kMaxPeriodWords = 4;

}  // namespace kestrel
