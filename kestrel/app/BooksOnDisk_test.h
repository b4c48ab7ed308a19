#pragma once
// Books for the program's tests as a user would have them: a books file written in a folder, with
// the company as a contact, the given periods and bookings, loaded and registered as the folder
// lookup finds them (not yet current).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksFolders.h"

namespace kestrel {

struct BookedDocument {
    std::string periodID;
    std::string document;  // relative to the books' folder
};

// Writes the books file only; its path.
inline std::string WriteBooksFile(const std::string& folder, const std::string& company,
                                  const std::vector<std::string>& periods,
                                  const std::vector<BookedDocument>& bookings,
                                  std::int64_t startYear = 0) {
    Account written(InstalledBooksAsker(), nullptr, folder, company);
    written.StartYear = startYear;
    written.CompanyID = company;
    auto contact = std::make_unique<Contact>();
    contact->ID = company;
    written.Contacts.push_back(std::move(contact));
    for (const std::string& id : periods) {
        auto period = std::make_unique<Period>();
        period->ID = id;
        written.Periods.push_back(std::move(period));
    }
    for (const BookedDocument& booked : bookings) {
        Booking booking;
        booking.ID = "700";
        booking.Seq = written.NewBookingSeq();
        booking.PeriodID = booked.periodID;
        booking.Document = booked.document;
        (void)written.AddBooking(std::move(booking));
    }
    const std::string path = data::JoinPath(folder, std::string(kBooksFileName));
    EXPECT_TRUE(data::SaveJSON(path, written, true));
    return path;
}

inline std::shared_ptr<Account> BooksOnDisk(const std::string& folder, const std::string& company,
                                            const std::vector<std::string>& periods,
                                            const std::vector<BookedDocument>& bookings) {
    const std::string path = WriteBooksFile(folder, company, periods, bookings);
    auto books = LoadAccountDatabase(AccountRegistry(), BooksFolderByName(folder, false));
    EXPECT_NE(books, nullptr) << path;
    return books;
}

}  // namespace kestrel
