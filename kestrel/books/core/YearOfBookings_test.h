#pragma once
// Books of a busy shop's year for the books' benchmarks, made in memory from one seed: 500
// contacts, 20 booking types over the default chart, the year 2024 with four chained quarters and
// twelve chained months, and 50,000 bookings spread over the months (about 4,200 a month), three
// in ten on a booking type. The same seed always gives the same books.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/Time.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/DefaultChart.h"

namespace kestrel::year_of_bookings {

inline constexpr int kBookings = 50000;
inline constexpr int kContacts = 500;
inline constexpr int kTypes = 20;

// "2024 Q2 Apr" for month 4.
inline std::string MonthID(int month) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return "2024 Q" + std::to_string((month - 1) / 3 + 1) + " " + months[month - 1];
}

// The books of the folder; `periodIDs` gets the 17 periods' IDs, the year first.
inline std::shared_ptr<Account> MakeYearOfBookings(const std::string& folder,
                                                   std::vector<std::string>& periodIDs) {
    std::mt19937_64 random(2024);
    auto books = std::make_shared<Account>(InstalledBooksAsker(), nullptr, folder, "Shop");
    books->CompanyID = "C000";
    books->Posts = DefaultPosts();
    books->Labels = DefaultLabels();
    for (int i = 0; i < kContacts; ++i) {
        auto contact = std::make_unique<Contact>();
        char id[8];
        std::snprintf(id, sizeof id, "C%03d", i);
        contact->ID = id;
        contact->Title = "Contact " + std::to_string(i);
        books->Contacts.push_back(std::move(contact));
    }
    std::vector<std::string> leaves;
    for (const Post& post : DefaultPostList()) {
        if (post.ID.size() >= 3) leaves.push_back(post.ID);
    }
    const auto leaf = [&] { return leaves[random() % leaves.size()]; };
    const double vat[] = {21, 6, 12, 0};
    for (int i = 0; i < kTypes; ++i) {
        auto type = std::make_unique<BookingType>();
        type->ID = "T" + std::to_string(i + 1);
        type->Title = "type " + std::to_string(i + 1);
        type->Transfers = {Transfer{vat[i % 4], "411", "451"}, Transfer{100, leaf(), leaf()}};
        books->BookingTypes.push_back(std::move(type));
    }

    // The 17 periods: the year, four chained quarters and twelve chained months.
    const auto addPeriod = [&](std::string id, std::string prev, int firstMonth, int months) {
        auto period = std::make_unique<Period>();
        period->DB = "Shop";
        period->ID = id;
        period->PrevID = std::move(prev);
        period->From = data::Time::Date(2024, firstMonth, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
        period->To = period->From.AddDate(0, months, 0).Add(data::Duration(-1));
        books->Periods.push_back(std::move(period));
        periodIDs.push_back(std::move(id));
    };
    addPeriod("2024", "", 1, 12);
    for (int q = 1; q <= 4; ++q) {
        addPeriod("2024 Q" + std::to_string(q), q > 1 ? "2024 Q" + std::to_string(q - 1) : "",
                  q * 3 - 2, 3);
    }
    for (int m = 1; m <= 12; ++m)
        addPeriod(MonthID(m), m > 1 ? MonthID(m - 1) : "", m, 1);
    books->SortPeriods();
    books->ReloadBookingTypes();

    for (int i = 0; i < kBookings; ++i) {
        Booking booking;
        booking.Seq = static_cast<BookingSeq>(i + 1);
        const int month = static_cast<int>(random() % 12) + 1;
        const int day = static_cast<int>(random() % 28) + 1;
        booking.Date =
            data::Time::Date(2024, month, day, 8 + static_cast<int>(random() % 10),
                             static_cast<int>(random() % 60), 0, 0, data::Time::Zone::Local);
        booking.PeriodID = MonthID(month);
        booking.ContactID = books->Contacts[random() % kContacts]->ID;
        booking.Money =
            static_cast<double>(static_cast<std::int64_t>(random() % 1000001) - 500000) / 100;
        const bool onType = random() % 100 < 30;
        booking.ID = onType ? books->BookingTypes[random() % kTypes]->ID : leaf();
        books->Bookings.push_back(std::make_unique<Booking>(std::move(booking)));
    }
    books->BookingSeq = kBookings;
    return books;
}

}  // namespace kestrel::year_of_bookings
