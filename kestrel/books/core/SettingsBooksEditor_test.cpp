/*
 * Runs tables of cases over books made in memory, checking the result of each call together with
 * the stored fields and the changed mark. The fiscal start cases get fresh books each, while the
 * company cases share one set and build on each other.
 */
#include "kestrel/books/core/SettingsBooksEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrel/books/core/BooksAsker_test.h"

namespace kestrel {
namespace {

// The start is written straight into the fields, which doesn't mark the books changed; the cases
// that expect no change rely on that.
std::unique_ptr<Account> Books(std::int64_t year, std::int64_t q1) {
    auto books =
        std::make_unique<Account>(InstalledBooksAsker(), nullptr, "C:\\Data\\Shop", "Shop");
    books->StartYear = year;
    books->StartQ1 = q1;
    return books;
}

TEST(SettingsBooksEditor, TheFiscalStartShowsOnlyWithinItsRange) {
    struct Case {
        std::int64_t year, q1;
        FiscalStartShown shown;
    };
    // The last year is 2026 in each case, so 1800 and 2026 are the outermost years shown, and the
    // months 1 and 12 give the entries 0 and 11.
    const Case cases[] = {
        {2020, 4, {3, 2020}},   {1800, 1, {0, 1800}},
        {2026, 12, {11, 2026}}, {1799, 0, {-1, {}}},  // before the first year, no month
        {2027, 13, {-1, {}}},                         // after the last year, past December
        {0, -1, {-1, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownFiscalStart(*Books(c.year, c.q1), 2026), c.shown) << c.year << "/" << c.q1;
    }
}

TEST(SettingsBooksEditor, OnlyTheChangedControlIsWrittenAndOnlyWithAMonthSelected) {
    struct Case {
        const char* name;
        FiscalStartInput input;
        std::int64_t year, q1;
        bool changed;
    };
    // The books start at 2020 and month 4. Each input also carries a value for the control that
    // didn't change, such as 2001 beside a new month, and that value must not reach the books.
    // Entry 5 is stored as month 6, and 2022.7 as 2022.
    const Case cases[] = {
        {"a new month alone", {StartControl::Q1, 2001, 5}, 2020, 6, true},
        {"a new year alone", {StartControl::Year, 2022.7, 1}, 2022, 4, true},
        {"the same month", {StartControl::Q1, 2001, 3}, 2020, 4, false},
        {"the same year", {StartControl::Year, 2020, 7}, 2020, 4, false},
        {"no month selected", {StartControl::Year, 2021, -1}, 2020, 4, false},
        {"no month, month control", {StartControl::Q1, 2021, -1}, 2020, 4, false},
    };
    for (const Case& c : cases) {
        auto books = Books(2020, 4);
        EXPECT_EQ(SaveFiscalStart(books.get(), c.input), c.changed) << c.name;
        EXPECT_EQ(books->StartYear, c.year) << c.name;
        EXPECT_EQ(books->StartQ1, c.q1) << c.name;
        EXPECT_EQ(books->IsChanged(), c.changed) << c.name;
    }
    EXPECT_FALSE(SaveFiscalStart(nullptr, {StartControl::Q1, 2020, 2}));
}

TEST(SettingsBooksEditor, TheCompanyFollowsTheTypedIDAndIsSetUnderTheContactsOwnID) {
    auto owned = Books(2024, 1);
    Account& books = *owned;
    // No contact has this ID, so the first case is a real change.
    books.CompanyID = "Shop";
    // Acme stands before Ac in the list, so typing AC shows that an ID is matched as a whole and
    // not by its beginning.
    for (auto [id, title] : {std::pair{"Acme", "Acme NV"}, std::pair{"Ac", "Ac BV"}}) {
        auto contact = std::make_unique<Contact>();
        contact->ID = id;
        contact->Title = title;
        contact->Street = "Kerkstraat 1";
        contact->City = "Gent";
        books.Contacts.push_back(std::move(contact));
    }
    books.RebuildIndexes();

    struct Case {
        std::string typed;
        CompanyFields shown;
        bool set;
        std::string company;
    };
    // The order matters: the company each row expects is the one left by the rows before it. The
    // third row changes nothing because the second has already set Acme, and the unknown and empty
    // IDs leave it in place.
    const Case cases[] = {
        {"AC", {"Ac BV", "Kerkstraat 1", "Gent"}, true, "Ac"},
        {"acme", {"Acme NV", "Kerkstraat 1", "Gent"}, true, "Acme"},
        {"ACME", {"Acme NV", "Kerkstraat 1", "Gent"}, false, "Acme"},  // already the company
        {"nobody", {"?", "?", "?"}, false, "Acme"},
        {"", {"?", "?", "?"}, false, "Acme"},
    };
    for (const Case& c : cases) {
        // Clears the mark of the case before, so that IsChanged tells of this case alone.
        books.MarkUnchanged();
        EXPECT_EQ(ShownCompany(&books, c.typed), c.shown) << c.typed;
        EXPECT_EQ(SetCompany(&books, c.typed), c.set) << c.typed;
        EXPECT_EQ(books.CompanyID, c.company) << c.typed;
        EXPECT_EQ(books.IsChanged(), c.set) << c.typed;
    }
    // Without books nothing shows and nothing is set.
    EXPECT_EQ(ShownCompany(nullptr, "acme"), std::nullopt);
    EXPECT_FALSE(SetCompany(nullptr, "acme"));
}

}  // namespace
}  // namespace kestrel
