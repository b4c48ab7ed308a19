/*
 * Converts between the values in the books and what the controls show, and marks the books changed
 * only when a stored value really differs. The Shown functions just read; SaveFiscalStart and
 * SetCompany write one field each.
 */
#include "kestrel/books/core/SettingsBooksEditor.h"

#include <cmath>

namespace kestrel {

FiscalStartShown ShownFiscalStart(const Account& books, std::int64_t lastYear) {
    FiscalStartShown shown;
    // Months are stored from 1 and shown from 0: a stored 4 gives entry 3, and 0 or 13 leaves -1.
    if (books.StartQ1 >= 1 && books.StartQ1 <= 12)
        shown.month = static_cast<int>(books.StartQ1 - 1);
    if (books.StartYear >= kFirstStartYear && books.StartYear <= lastYear)
        shown.year = books.StartYear;
    return shown;
}

bool SaveFiscalStart(Account* books, const FiscalStartInput& input) {
    // A missing month blocks a change of the year as well.
    if (!books || input.month < 0) return false;
    std::int64_t& field = input.changed == StartControl::Year ? books->StartYear : books->StartQ1;
    const std::int64_t value = input.changed == StartControl::Year
                                   ? static_cast<std::int64_t>(std::trunc(input.year))
                                   : input.month + 1;
    if (value == field) return false;
    field = value;
    books->MarkChanged();
    return true;
}

std::optional<CompanyFields> ShownCompany(const Account* books, std::string_view typedID) {
    if (!books) return {};
    const Contact* contact = books->ContactByID(typedID);
    if (!contact) return CompanyFields{"?", "?", "?"};
    return CompanyFields{contact->Title, contact->Street, contact->City};
}

bool SetCompany(Account* books, std::string_view typedID) {
    if (!books) return false;
    const Contact* contact = books->ContactByID(typedID);
    // Compared with the contact's own ID, so typing ACME while the company is Acme changes
    // nothing.
    if (!contact || books->CompanyID == contact->ID) return false;
    books->CompanyID = contact->ID;
    books->MarkChanged();
    return true;
}

}  // namespace kestrel
