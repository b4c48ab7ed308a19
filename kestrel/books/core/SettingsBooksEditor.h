#pragma once
// The rules of the Settings tab's books groups over the current books: "Who am I" shows the
// contact of the ID being typed and makes it the books' company once the typing is finished;
// "Periods" shows the books' fiscal start and writes back the one control that changed. Each
// function takes the current books, null for none, and does nothing without them. GUI thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kestrel/books/core/Account.h"

namespace kestrel {

// The earliest fiscal start year "Periods" offers.
inline constexpr std::int64_t kFirstStartYear = 1800;

// What "Periods" shows of the books' fiscal start: the month's entry (0 for the first month, -1
// for none) and the year, none when outside kFirstStartYear to `lastYear`.
struct FiscalStartShown {
    int month = -1;
    std::optional<std::int64_t> year;
    bool operator==(const FiscalStartShown&) const = default;
};
FiscalStartShown ShownFiscalStart(const Account& books, std::int64_t lastYear);

// The "Periods" control that changed.
enum class StartControl { Year, Q1 };
// What the two controls show when one of them changed: the year's value and the month's entry
// (-1 for none).
struct FiscalStartInput {
    StartControl changed = StartControl::Year;
    double year = 0;
    int month = -1;
};
// Writes the changed control's value into the books, which are marked changed when it differs;
// nothing while no month is selected. True when the books changed.
bool SaveFiscalStart(Account* books, const FiscalStartInput& input);

// The company fields of a typed contact ID (in any letter case): the contact's title, street and
// city, or "?" each when no contact has that ID.
struct CompanyFields {
    std::string title, street, city;
    bool operator==(const CompanyFields&) const = default;
};
std::optional<CompanyFields> ShownCompany(const Account* books, std::string_view typedID);

// The typing is finished: a known contact becomes the books' company under its own ID. True when
// the books changed.
bool SetCompany(Account* books, std::string_view typedID);

}  // namespace kestrel
