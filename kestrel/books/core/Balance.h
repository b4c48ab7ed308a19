#pragma once
// Balances: per post the opening amount, the debit and credit movements and the closing amount.

#include <string>
#include <tuple>

#include "data/Fields.h"
#include "data/List.h"
#include "data/Time.h"
#include "kestrel/books/core/Booking.h"
#include "kestrel/books/core/MasterData.h"

namespace kestrel {

class Account;

struct BalancePost {
    std::string ID;
    double Debit = 0, Credit = 0, Start = 0, End = 0;
    bool isTotal = false;  // memory only: a line made by AddTotals
    bool isTop = false;    // memory only: a total line of a one-character ID (a class)

    static constexpr auto Fields() {
        return std::tuple{
            data::Field("ID", &BalancePost::ID), data::Field("Debit", &BalancePost::Debit),
            data::Field("Credit", &BalancePost::Credit), data::Field("Start", &BalancePost::Start),
            data::Field("End", &BalancePost::End)};
    }
};

struct Balance {
    data::Time Created;
    data::List<BalancePost> Posts;  // sorted by ID in byte order

    static constexpr auto Fields() {
        return std::tuple{data::Field("Created", &Balance::Created),
                          data::Field("Posts", &Balance::Posts)};
    }

    // Adds the bookings: a booking on a booking type is split by its transfers, one on a post goes
    // to that post. An ID that names neither stops at that booking with a warning. Without books
    // nothing happens.
    void ApplyBookings(const Account* books, const Bookings& bookings);
    // Adds a total line for every ancestor post in the chart.
    void AddTotals(const kestrel::Posts& chart);
    // Sorts the lines by ID in byte order, keeping the order of equal IDs.
    void Sort();
    bool IsEmpty() const { return Posts.empty(); }
    // The opening balance that follows this closing balance: each line's End as Start.
    Balance Next() const;
    // Each line with its Start only.
    Balance Start() const;
};

}  // namespace kestrel
