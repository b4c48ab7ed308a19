/*
 * Sets up and takes down the program-wide state these tests need: the clock, the installed asker,
 * the registry and a folder on disk. SetUp fills the books completely before ReloadAccount makes
 * them current, and TearDown puts the shared state back for the next test. The helpers that make
 * books, periods and bookings serve SetUp and can add more within a test.
 */
#pragma once
// The books "Shop" of the periods screens' tests, on disk in a temporary folder of their own:
// fiscal year from January, the default chart, the periods 2024, 2024 Q1, Jan, Feb (locked) and
// Mar chained by PrevID, the booking type VK "Verkoop" (21 % 411 -> 451, 100 % 400 -> 700), a VK
// booking of 121.00 in Mar and one of 1,500.00 on 550; registered and current, the clock at
// 2024-06-15 and a scripted asker.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "data/local_time_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/DefaultChart.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel::testing_shop {

using data::testing_support::Utc;
using data::testing_support::UtcEnd;

class ShopBooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A random number in the name keeps test runs at the same time out of each other's
        // folders.
        root_ = std::filesystem::temp_directory_path() /
                ("kestrel-shop-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(root_ / "Shop");
        // Noon local time, well away from midnight, where the date could turn.
        data::SetClock(
            [] { return data::Time::Date(2024, 6, 15, 12, 0, 0, 0, data::Time::Zone::Local); });
        asker_ = std::make_shared<ScriptedAsker>();
        // The asker installed before is kept, so that TearDown can put it back.
        previousAsker_ = SetAsker(asker_);
        // Entries left by an earlier test would show up beside Shop, so the registry starts empty.
        AccountRegistry().Clear();
        books_ = MakeBooks("Shop");
        // A period's previous ID names one that has already been added: Mar follows Feb, and Feb
        // follows Jan. The year, the quarter and Jan have none.
        AddPeriod(*books_, "2024", "", Utc(2024, 1, 1), UtcEnd(2024, 12, 31));
        AddPeriod(*books_, "2024 Q1", "", Utc(2024, 1, 1), UtcEnd(2024, 3, 31));
        AddPeriod(*books_, "2024 Q1 Jan", "", Utc(2024, 1, 1), UtcEnd(2024, 1, 31));
        AddPeriod(*books_, "2024 Q1 Feb", "2024 Q1 Jan", Utc(2024, 2, 1), UtcEnd(2024, 2, 29));
        AddPeriod(*books_, "2024 Q1 Mar", "2024 Q1 Feb", Utc(2024, 3, 1), UtcEnd(2024, 3, 31));
        books_->PeriodByID("2024 Q1 Feb")->Locked = true;
        BookingType vk;
        vk.ID = "VK";
        vk.Title = "Verkoop";
        vk.Transfers.push_back({21, "411", "451"});
        vk.Transfers.push_back({100, "400", "700"});
        books_->BookingTypes.push_back(std::make_unique<BookingType>(vk));
        books_->ReloadBookingTypes();
        AddBooking(*books_, "VK", "2024 Q1 Mar", 121, Utc(2024, 3, 21));
        AddBooking(*books_, "550", "2024 Q1 Mar", 1500, Utc(2024, 3, 25));
        // The last number given out, as two bookings would not reach it by themselves; a test can
        // tell numbers that follow 41 from small ones.
        books_->BookingSeq = 41;
        ReloadAccount(AccountRegistry(), books_);
    }
    void TearDown() override {
        // Done first, while the asker, the clock and the folder are still in place for whatever
        // follows the current books.
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        SetAsker(previousAsker_);
        data::SetClock({});
        // With an error code the removal doesn't throw, so a file still in use can't fail the
        // test.
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    // Registered books of a new folder below the test's folder, with the default chart.
    std::shared_ptr<Account> MakeBooks(const std::string& name) {
        const std::filesystem::path dir = root_ / name;
        std::filesystem::create_directories(dir);
        auto books = std::make_shared<Account>(InstalledBooksAsker(), nullptr, dir.string(), name);
        books->StartQ1 = 1;
        books->Posts = DefaultPosts();
        books->ReloadPosts();
        // The key is the full path of the books file in the new folder. The books are registered
        // but not made current, so a test can have others beside Shop.
        AccountRegistry().Register((dir / std::string(kBooksFileName)).string(), books);
        return books;
    }
    static Period& AddPeriod(Account& books, const std::string& id, const std::string& prev,
                             data::Time from, data::Time to) {
        auto period = std::make_unique<Period>();
        period->DB = books.DirName();
        period->ID = id;
        period->PrevID = prev;
        period->From = from;
        period->To = to;
        // A plain pointer back to the owner: the period must not outlive its books.
        period->books = &books;
        books.Periods.push_back(std::move(period));
        books.SortPeriods();
        books.ReloadPeriods();
        // Looked up again by ID, because the pointer was moved into the list and sorting may have
        // changed its place.
        return *books.PeriodByID(id);
    }
    static Booking* AddBooking(Account& books, const std::string& id, const std::string& period,
                               double money, data::Time date) {
        Booking booking;
        booking.ID = id;
        booking.Title = "Verkoop";
        booking.ContactID = "DELTA";
        booking.PeriodID = period;
        booking.Money = money;
        booking.Date = date;
        return books.AddBooking(std::move(booking));
    }
    // The ID must exist, since the result of the lookup is used without a check.
    Period& PeriodOf(const std::string& id) { return *books_->PeriodByID(id); }

    std::filesystem::path root_;
    std::shared_ptr<ScriptedAsker> asker_;
    std::shared_ptr<Asker> previousAsker_;
    std::shared_ptr<Account> books_;
};

}  // namespace kestrel::testing_shop
