/*
 * Works out fiscal years and quarters, matches and orders periods, and adds, checks and rebalances
 * them within an Account. The words of a period's ID carry the structure: their number decides
 * whether it is read-only, each one is a folder level, and leading runs of them name its
 * ancestors. Create completes the dates and the folder before it copies the period into the books,
 * then sorts and tells listeners. The two confirm methods are const and only ask, so undoing a
 * refused edit is the caller's task.
 */
#include "kestrel/books/core/Period.h"

#include <vector>

#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {
namespace {

// 00:00 UTC on the first day of month number k (year * 12 + month - 1 counted from 0).
data::Time MonthStart(std::int64_t k) {
    // k is year * 12 + month with months counted from 1, so December 2024 is 24300. Taking one off
    // first keeps it in 2024; dividing 24300 itself by 12 would give 2025.
    const std::int64_t zeroBased = k - 1;
    return data::Time::Date(static_cast<int>(zeroBased / 12), static_cast<int>(zeroBased % 12) + 1,
                            1, 0, 0, 0, 0, data::Time::Zone::UTC);
}

std::pair<data::Time, data::Time> FiscalSpan(const data::Time& time, int startQ1, int months) {
    const data::CivilTime civil = time.Civil();
    const std::int64_t m = static_cast<std::int64_t>(civil.year) * 12 + civil.month;
    // The division drops the months past the start of the span. With startQ1 4 and months 12,
    // February 2024 is 24290, and (24290 - 4) / 12 * 12 + 4 is 24280, April 2023; the span then
    // ends one nanosecond before April 2024.
    const std::int64_t k = startQ1 + ((m - startQ1) / months) * months;
    return {MonthStart(k), MonthStart(k + months).Add(data::Duration(-1))};
}

}  // namespace

std::pair<data::Time, data::Time> PeriodDatesYearFromTo(const data::Time& time, int startQ1) {
    return FiscalSpan(time, startQ1, 12);
}

std::pair<data::Time, data::Time> PeriodDatesQuarterFromTo(const data::Time& time, int startQ1) {
    return FiscalSpan(time, startQ1, 3);
}

bool PeriodMatch(std::string_view bookingPeriodID, std::string_view periodID) {
    if (periodID.empty()) return true;
    if (!bookingPeriodID.starts_with(periodID)) return false;
    // Whole words: a group "Out" does not take the bookings of "Outsourcing".
    if (bookingPeriodID.size() == periodID.size()) return true;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    // A periodID ending in a blank carries the word boundary itself, so "2024 " takes "2024 Q1"
    // although the next character is Q. The index is in range because bookingPeriodID is the
    // longer one here.
    return isSpace(bookingPeriodID[periodID.size()]) || isSpace(periodID.back());
}

bool PeriodLess(const Period& a, const Period& b) {
    // A year, its first quarter and that quarter's first month begin at the same instant, so the
    // ID has to settle their order.
    if (!a.From.Equal(b.From)) return a.From < b.From;
    return data::StringCompare(a.ID, b.ID, true) < 0;
}

bool Period::IsReadOnly() const {
    return data::SplitWords(ID).size() < 2;
}

Period* Period::Prev() const {
    if (!books || data::StringIsEmpty(PrevID)) return nullptr;
    return books->PeriodByID(PrevID);
}

bool Period::Create() {
    if (!books) return false;
    const data::Strings words = data::SplitWords(ID);
    if (words.empty()) {
        books->Questions().Note("Period ID too short (must at least contain YEAR)");
        return false;
    }
    if (words.size() > kMaxPeriodWords) {
        books->Questions().Note("Period ID too long (at most four words)");
        return false;
    }
    for (const auto& period : books->Periods) {
        if (period->ID == ID) {
            books->Questions().Note("Period (" + ID + ") already exists in this database");
            return false;
        }
    }
    // The books get a copy of this object, so the dates, the folder and DB must be final before
    // push_back; later changes here would not reach it.
    data::DateSetStartOfDay(From);
    data::DateSetEndOfDay(To);
    SetDir();
    Account* owner = books;
    owner->Periods.push_back(std::make_unique<Period>(*this));
    owner->MarkChanged();
    owner->SortPeriods();
    owner->ReloadPeriods();
    if (!dir.empty()) (void)BooksMakeFolders(dir);
    owner->TellChanged(BooksPart::Periods);
    return true;
}

void Period::SetDir() {
    if (!books || !dir.empty()) return;
    const data::Strings words = data::SplitWords(ID);
    if (words.empty() || words.size() > kMaxPeriodWords) return;
    std::string path = books->DirPath();
    for (const std::string& word : words)
        path = data::JoinPath(path, word);
    dir = std::move(path);
    if (DB.empty()) DB = TitleWords(books->DirName());
    (void)BooksFolderByName(dir, true);
}

bool Period::confirmValidation(Asker& asker) const {
    if (ID == PrevID) {
        asker.Note("ERROR: ID and previous ID must be different values!");
        return false;
    }
    if (To < From) {
        asker.Note("ERROR: period start date (" + data::DateYYMMDD(From) +
                   ") must be BEFORE period end date (" + data::DateYYMMDD(To) + ")!");
        return false;
    }
    // Ends lie on the last nanosecond of a day and starts on midnight, so a period from 1 April
    // after one ending 31 March raises no question. A real overlap may still be accepted.
    if (const Period* prev = Prev(); prev && From < prev->To) {
        if (!asker.Confirm("WARNING: end date of previous period (" + data::DateYYMMDD(prev->To) +
                           ") is NOT BEFORE start date of this period (" + data::DateYYMMDD(From) +
                           ")!\nIs this correct")) {
            return false;
        }
    }
    // A locked year passes unasked; the question comes only when a period of fewer than two words
    // is left unlocked.
    if (!Locked && IsReadOnly()) {
        return asker.Confirm(
            "Periods based on entire year should not be used to create bookings (this period "
            "is read-only)\nProceed unlocking");
    }
    return true;
}

bool Period::confirmChanges(const Period& changed, Asker& asker) const {
    const auto ask = [&asker](std::string_view what, const std::string& from,
                              const std::string& to) {
        return asker.Confirm("Change " + std::string(what) + " from [" + from + "] -> [" + to +
                             "]");
    };
    // This object is the former version and `changed` the new one. The && puts the question only
    // for a field that differs, and the first refusal ends the round.
    if (PrevID != changed.PrevID && !ask("previous period ID", PrevID, changed.PrevID))
        return false;
    if (ID != changed.ID && !ask("period ID", ID, changed.ID)) return false;
    if (!(From == changed.From) &&
        !ask("period FromDate", data::DateYYMMDD(From), data::DateYYMMDD(changed.From))) {
        return false;
    }
    if (!(To == changed.To) &&
        !ask("period ToDate", data::DateYYMMDD(To), data::DateYYMMDD(changed.To))) {
        return false;
    }
    return true;
}

void Period::rebuild() {
    if (!books) return;
    const data::Strings words = data::SplitWords(ID);
    // For "2024 Q1 Jan" this visits "2024", "2024 Q1" and "2024 Q1 Jan", skipping those the books
    // do not have. The results go into the periods found in the books, not into this object if it
    // is a separate copy.
    for (std::size_t k = 1; k <= words.size(); ++k) {
        const std::string id =
            data::JoinWords(std::vector<std::string>(words.begin(), words.begin() + k));
        Period* period = books->PeriodByID(id);
        if (!period) continue;
        auto [balance, count] = books->MakeBalanceOfPeriod(id);
        period->Balance = std::move(balance);
        period->Count = count;
        books->MarkChanged();
    }
}

std::string TitleWords(std::string_view text) {
    std::string title(text);
    bool inWord = false;
    for (char& c : title) {
        const bool wordChar = data::CharIsAlphaNumeric(static_cast<unsigned char>(c));
        // Only a to z are raised, and a leading digit already opens the word: "2nd shop-north"
        // becomes "2nd Shop-North".
        if (wordChar && !inWord && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        inWord = wordChar;
    }
    return title;
}

}  // namespace kestrel
