#pragma once
// The books of one company: one record kept in "Accounting.Bookings.kst" in the company's books
// folder, with the folder below it holding the documents and one sub-folder per period. The books
// own their lists and the lists own their records; the four indexes point into the lists and are
// rebuilt after every insertion or removal.
//
// Books are used on the GUI thread only, except the sequence counter, which is raised atomically.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "data/Event.h"
#include "data/Fields.h"
#include "data/List.h"
#include "kestrel/books/core/Balance.h"
#include "kestrel/books/core/Booking.h"
#include "kestrel/books/core/MasterData.h"
#include "kestrel/books/core/Period.h"

namespace data {
class Dir;
}

namespace kestrel {

class Asker;

// The largest amount a booking or balance may hold: far beyond any company's books, and far from
// where sums of amounts stop being finite (a file holding them could never be saved again).
constexpr double kMaxMoney = 1e15;

// A month of the year (1 to 12), as a fiscal year's start must be.
constexpr bool IsMonthNumber(std::int64_t month) {
    return month >= 1 && month <= 12;
}

inline constexpr std::string_view kBooksFileName = "Accounting.Bookings.kst";

// What of books tells the screens showing it of its changes: the periods listed, the periods'
// counts and stored balances (rebuilt), and the lists of the master-data tabs.
enum class BooksPart { Periods, Balances, BookingTypes, Contacts, Labels, Posts };

class Account {
  public:
    // Stored, in this order.
    std::uint32_t BookingSeq = 0;  // the last sequence number issued
    std::string Saved;             // local time of the last save, 14 digits
    std::string CompanyID;
    std::int64_t StartYear = 0;
    std::int64_t StartQ1 = 1;  // first month of the fiscal year
    Owned<Bill> Debit, Credit;
    Owned<Contact> Contacts;
    Owned<Booking> Bookings;
    Owned<BookingType> BookingTypes;
    Owned<Period> Periods;  // sorted by From, then ID
    kestrel::Posts Posts;   // sorted by ID
    data::List<ColorLabel> Labels;
    data::Map<std::string> DirComment, FileLabel, FileComment;

    static constexpr auto Fields() {
        return std::tuple{data::Field("BookingSeq", &Account::BookingSeq),
                          data::Field("Saved", &Account::Saved),
                          data::Field("CompanyID", &Account::CompanyID),
                          data::Field("StartYear", &Account::StartYear),
                          data::Field("StartQ1", &Account::StartQ1),
                          data::Field("Debit", &Account::Debit),
                          data::Field("Credit", &Account::Credit),
                          data::Field("Contacts", &Account::Contacts),
                          data::Field("Bookings", &Account::Bookings),
                          data::Field("BookingTypes", &Account::BookingTypes),
                          data::Field("Periods", &Account::Periods),
                          data::Field("Posts", &Account::Posts),
                          data::Field("Labels", &Account::Labels),
                          data::Field("DirComment", &Account::DirComment),
                          data::Field("FileLabel", &Account::FileLabel),
                          data::Field("FileComment", &Account::FileComment)};
    }

    // New, empty books of a folder: the lists created empty, FileLabel and the bills null. What
    // the books and their periods and tables ask or note goes through `asker`, which outlives
    // them.
    Account(Asker& asker, data::Dir* dir, std::string dirPath, std::string dirName);
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    // The questions to the user about these books.
    Asker& Questions() const { return asker_; }

    // ---- The folder ----
    data::Dir* Dir() const { return dir_; }
    const std::string& DirPath() const { return dirPath_; }
    const std::string& DirName() const { return dirName_; }
    // The path relative to the books folder and whether it lies inside.
    std::pair<std::string, bool> RelativeFileName(std::string_view path) const;
    std::string AbsoluteFileName(std::string_view path) const;

    // ---- Change mark ----
    bool IsChanged() const { return changed_; }
    void MarkChanged() { changed_ = true; }
    void MarkUnchanged() { changed_ = false; }

    // ---- What the screens follow ----
    // Told after records of a list were added, removed or changed, wherever that was done, so
    // that every screen showing the list follows at once. GUI thread.
    data::EventT<BooksPart>& PartChanged() { return partChanged_.Event(); }
    void TellChanged(BooksPart part) { partChanged_.Publish(part); }
    // Runs `changed` after each change of that part told from now on, while the subscription
    // lives.
    data::Subscription FollowPart(BooksPart part, std::function<void()> changed) {
        return partChanged_.Event().Subscribe([part, changed = std::move(changed)](BooksPart told) {
            if (told == part) changed();
        });
    }

    // ---- Indexes ----
    void RebuildIndexes();
    void ReloadContacts();      // contactByID
    void ReloadPosts();         // sorts the chart, then postByID
    void ReloadBookingTypes();  // bookingTypeByID
    void ReloadPeriods();       // periodByID
    const Post* PostByID(std::string_view id) const;
    const BookingType* BookingTypeByID(std::string_view id) const;
    Contact* ContactByID(std::string_view id) const;  // compared lower-cased
    Period* PeriodByID(std::string_view id) const;

    // ---- Master data ----
    Contact* MyCompany() const;
    bool IsContactID(std::string_view id) const;
    Contact* ContactByBank(std::string_view number) const;
    // The company's bank accounts become posts of the chart.
    void ReloadMyBankAccounts();
    // Books whose company is their folder's name, as the program names it, get that company as a
    // contact when they have none, so they never warn about themselves. True when one was made;
    // the books are not marked changed for it.
    bool MakeOwnCompanyContact();

    // ---- Bookings and bills ----
    std::uint32_t NewBookingSeq();
    // A booking of these books, numbered, in the period, on the document (a full path or empty),
    // dated now, or on the period's nearest day when now lies outside it; not yet in the books.
    Booking NewBooking(std::string_view periodID, std::string_view currentFile);
    Booking* AddBooking(Booking booking);
    void DeleteBooking(const Booking* booking);
    kestrel::Bookings FilterBookings(const std::function<bool(const Booking&)>& test) const;
    kestrel::Bookings BookingsForDocument(std::string_view relativePath) const;
    void BookingsRenameDocument(std::string_view oldPath, std::string_view newPath);
    Bill NewBill(Booking* invoice, Booking* payment) const;
    void LoadBills();
    void DeleteBill(const Bill* bill);
    struct BillOfBooking {
        Bill* bill = nullptr;
        bool debit = false;
        bool invoice = false;
    };
    BillOfBooking BillOf(const Booking* booking) const;

    // ---- Periods ----
    Period NewPeriod();
    // Adds a copy of the period; false after a note when its ID is refused.
    bool CreatePeriod(const Period& period);
    void DeletePeriod(std::string_view id);
    std::pair<bool, std::string> IsPeriodDir(std::string_view path) const;
    std::vector<std::string> ListPeriodID() const;
    static bool PeriodIsReadOnly(std::string_view id);
    bool PeriodIsLocked(std::string_view id) const;
    void SortPeriods();
    void AutoExtendPeriods();
    void rebuildPeriods();
    // The most specific period whose bookings include those of a booking's period ID (its own
    // period, or the one of its group); none when no period holds them.
    Period* PeriodHolding(std::string_view bookingPeriodID) const;
    // Bookings of these period IDs were added, changed or deleted: the unlocked period holding
    // each is rebuilt with its ancestors, so that the periods' counts and stored balances follow
    // at once, and Balances is told when any was.
    void BookingsChanged(std::initializer_list<std::string_view> periodIDs);
    void lockPeriods();
    void unlockPeriods();

    // ---- Balances ----
    Balance StartBalanceOfPeriod(std::string_view periodID) const;
    std::pair<Balance, int> MakeBalanceOfPeriod(std::string_view periodID) const;
    Balance BalanceOfPeriod(std::string_view periodID) const;

    // ---- Loading ----
    // repairs: the load-time repairs; otherwise the company-contact check.
    void Upgrade(bool repairs);
    // Drops null entries that a hand-edited file may hold.
    void DropNullRecords();
    // Refuses books holding an amount that is not finite or beyond kMaxMoney, naming where.
    [[nodiscard]] data::Status CheckAmounts() const;

  private:
    Asker& asker_;
    data::Dir* dir_ = nullptr;
    std::string dirPath_, dirName_;
    bool changed_ = false;
    std::unordered_map<std::string, const Post*> postByID_;
    std::unordered_map<std::string, const BookingType*> bookingTypeByID_;
    std::unordered_map<std::string, Contact*> contactByID_;
    std::unordered_map<std::string, Period*> periodByID_;
    data::PublisherT<BooksPart> partChanged_;
};

// The checks of a booking type before it is stored, against the books when there are any; the
// first failure is shown as a warning through `asker`.
bool ValidateBookingType(const BookingType& type, const Account* books, Asker& asker);

// Updates the company's own bank accounts from the closing amounts of a shown balance.
void UpdateMyBankAccounts(Account* books, const Balance& balance);

// The movements of a list of bookings (sorted in place first), without opening amounts.
Balance BalanceBookings(Account* books, Bookings& bookings);
// The running balance at one booking of the list: the amounts before it as Start, its own
// movement, and the amounts after it as End. A booking not in the list is balanced alone.
Balance BalanceBooking(Account* books, std::string_view periodID, Bookings& bookings,
                       const Booking* booking);

// Lower-case ASCII, the key of the contact index.
std::string LowerASCII(std::string_view text);

}  // namespace kestrel
