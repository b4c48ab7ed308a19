#pragma once
// The "Shop" books of the bookings screens' tests, held in memory: fiscal year from January, the
// default chart and labels, the periods 2024, 2024 Q1 and its three months (February locked)
// chained by their previous IDs, the company DELTA with its bank account on post 550, the sales
// booking type VK, and two bookings in March. The clock stands on 15 June 2024.

#include <memory>
#include <string>
#include <string_view>

#include "data/Strings.h"
#include "data/Time.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/DefaultChart.h"

namespace kestrel {

inline constexpr std::string_view kShopFolder = "C:\\Data\\Shop";
inline constexpr std::string_view kDeltaBank = "BE68 5390 0754 7034";

inline data::Time ShopDay(int month, int day) {
    return data::Time::Date(2024, month, day, 12, 0, 0, 0, data::Time::Zone::Local);
}

inline std::shared_ptr<Account> MakeShopBooks() {
    auto books =
        std::make_shared<Account>(InstalledBooksAsker(), nullptr, std::string(kShopFolder), "Shop");
    books->CompanyID = "DELTA";
    books->StartYear = 2024;
    books->StartQ1 = 1;
    books->Posts = DefaultPosts();
    books->Labels = DefaultLabels();
    auto delta = std::make_unique<Contact>();
    delta->ID = "DELTA";
    delta->Title = "Delta";
    delta->City = "Gent";
    delta->Banks = {
        Bank{.ID = "550", .Title = "Current account", .Number = std::string(kDeltaBank)}};
    books->Contacts.push_back(std::move(delta));
    auto sales = std::make_unique<BookingType>();
    sales->ID = "VK";
    sales->Title = "Verkoop";
    sales->Transfers = {Transfer{21, "411", "451"}, Transfer{100, "400", "700"}};
    books->BookingTypes.push_back(std::move(sales));
    const struct {
        const char *id, *prev;
        int fromMonth, toMonth;
        bool locked;
    } periods[] = {{"2024", "", 1, 12, false},
                   {"2024 Q1", "", 1, 3, false},
                   {"2024 Q1 Jan", "", 1, 1, false},
                   {"2024 Q1 Feb", "2024 Q1 Jan", 2, 2, true},
                   {"2024 Q1 Mar", "2024 Q1 Feb", 3, 3, false}};
    for (const auto& made : periods) {
        auto period = std::make_unique<Period>();
        period->DB = "Shop";
        period->ID = made.id;
        period->PrevID = made.prev;
        period->Locked = made.locked;
        period->From = data::Time::Date(2024, made.fromMonth, 1);
        period->To = data::Time::Date(2024, made.toMonth, data::DaysInMonth(2024, made.toMonth), 23,
                                      59, 59, 999999999);
        period->books = books.get();
        // Named, the folder is never made: these books live in memory only.
        period->dir = std::string(kShopFolder) + "\\" + data::ReplaceAll(made.id, " ", "\\");
        books->Periods.push_back(std::move(period));
    }
    Booking sale{.Seq = 40,
                 .ID = "VK",
                 .Title = "Verkoop",
                 .ContactID = "DELTA",
                 .Money = 121,
                 .PeriodID = "2024 Q1 Mar",
                 .Date = ShopDay(3, 21)};
    (void)books->AddBooking(std::move(sale));
    Booking paid{
        .Seq = 41, .ID = "550", .Money = 1500, .PeriodID = "2024 Q1 Mar", .Date = ShopDay(3, 25)};
    (void)books->AddBooking(std::move(paid));
    books->BookingSeq = 41;
    books->SortPeriods();
    books->RebuildIndexes();
    books->MarkUnchanged();
    return books;
}

}  // namespace kestrel
