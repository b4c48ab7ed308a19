/*
 * Keeps one company's books in memory: master data, numbered bookings, bills that pair them, and
 * periods with stored balances. The lists own the records, while hash maps of bare pointers find
 * them by ID and are stale from a list change until the matching reload. Null entries must be
 * dropped before the indexes are built, because those loops dereference what they meet. Upgrade
 * turns the numbers bills hold into booking pointers, which BillOf and DeleteBooking compare.
 * Adding a booking leaves balances alone; BookingsChanged rebuilds the unlocked period holding it
 * and tells the screens.
 */
#include "kestrel/books/core/Account.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "data/Interval.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

// Folds only the bytes A to Z, whatever the locale, so the bytes of accented letters stay as they
// are. Contact IDs go through it both when indexed and when looked up; changing one side alone
// would lose contacts.
std::string LowerASCII(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

// The lists named here start in their empty form, not the null one, a difference DropNullRecords
// takes care to keep.
Account::Account(Asker& asker, data::Dir* dir, std::string dirPath, std::string dirName)
    : Contacts(Owned<Contact>::Empty()),
      Bookings(Owned<Booking>::Empty()),
      BookingTypes(Owned<BookingType>::Empty()),
      Periods(Owned<Period>::Empty()),
      Posts(kestrel::Posts::Empty()),
      DirComment(data::Map<std::string>::Empty()),
      FileComment(data::Map<std::string>::Empty()),
      asker_(asker),
      dir_(dir),
      dirPath_(std::move(dirPath)),
      dirName_(std::move(dirName)) {}

// Compares byte for byte, so case and the kind of separator matter within the folder part. The
// folder itself gives an empty name with true, so only the flag tells it from a path outside.
std::pair<std::string, bool> Account::RelativeFileName(std::string_view path) const {
    if (path == dirPath_) return {"", true};
    if (path.size() > dirPath_.size() + 1 && path.starts_with(dirPath_)) {
        // The character after the prefix must be a separator, or a sibling folder would pass: with
        // books in "C:\acme", "C:\acme\in\a.pdf" gives "in\a.pdf", but "C:\acme2\a.pdf" is
        // refused.
        const char separator = path[dirPath_.size()];
        if (separator == '\\' || separator == '/')
            return {std::string(path.substr(dirPath_.size() + 1)), true};
    }
    return {"", false};
}

std::string Account::AbsoluteFileName(std::string_view path) const {
    // A drive letter, a share or a root makes it a full path already.
    if (path.find(':') != std::string_view::npos || path.starts_with('\\') ||
        path.starts_with('/')) {
        return std::string(path);
    }
    return data::JoinPath(dirPath_, path);
}

// ---- Indexes ----

void Account::RebuildIndexes() {
    ReloadContacts();
    ReloadPosts();
    ReloadBookingTypes();
    ReloadPeriods();
}

// When two contacts differ only in ASCII case they share a key, and the later one in the list
// wins.
void Account::ReloadContacts() {
    contactByID_.clear();
    for (const auto& contact : Contacts)
        contactByID_.insert_or_assign(LowerASCII(contact->ID), contact.get());
}

void Account::ReloadPosts() {
    SortPosts(Posts);
    postByID_.clear();
    for (const auto& post : Posts)
        postByID_.insert_or_assign(post->ID, post.get());
}

void Account::ReloadBookingTypes() {
    bookingTypeByID_.clear();
    for (const auto& type : BookingTypes)
        bookingTypeByID_.insert_or_assign(type->ID, type.get());
}

void Account::ReloadPeriods() {
    periodByID_.clear();
    for (const auto& period : Periods)
        periodByID_.insert_or_assign(period->ID, period.get());
}

namespace {
// Gives null for an unknown key. The maps are keyed by std::string, so the view is copied for the
// search.
template <class Index>
auto Lookup(const Index& index, std::string_view key) -> typename Index::mapped_type {
    const auto it = index.find(std::string(key));
    return it == index.end() ? nullptr : it->second;
}
}  // namespace

const Post* Account::PostByID(std::string_view id) const {
    return Lookup(postByID_, id);
}
const BookingType* Account::BookingTypeByID(std::string_view id) const {
    return Lookup(bookingTypeByID_, id);
}
Contact* Account::ContactByID(std::string_view id) const {
    return Lookup(contactByID_, LowerASCII(id));
}
// Finds an exact ID only; PeriodHolding is the one that resolves a booking's period ID to the
// period that counts it.
Period* Account::PeriodByID(std::string_view id) const {
    return Lookup(periodByID_, id);
}

// ---- Master data ----

Contact* Account::MyCompany() const {
    // Scans the list instead of the index, so the answer holds even before ReloadContacts has run.
    // Of duplicate IDs the first wins here, while the index keeps the last.
    const std::string company = LowerASCII(CompanyID);
    for (const auto& contact : Contacts) {
        if (LowerASCII(contact->ID) == company) return contact.get();
    }
    return nullptr;
}

bool Account::IsContactID(std::string_view id) const {
    return ContactByID(id) != nullptr;
}

// Numbers are compared exactly, so spacing makes a difference. The first match in list order wins.
Contact* Account::ContactByBank(std::string_view number) const {
    for (const auto& contact : Contacts) {
        for (const Bank& bank : contact->Banks) {
            if (bank.Number == number) return contact.get();
        }
    }
    return nullptr;
}

// Refreshes the title of a post that already bears the bank's ID and appends a post otherwise. It
// removes nothing: the post of a bank the company no longer has stays in the chart.
void Account::ReloadMyBankAccounts() {
    const Contact* company = MyCompany();
    if (!company) return;
    for (const Bank& bank : company->Banks) {
        // The bank's ID becomes the post's key, so a bank without one cannot have a post.
        if (bank.ID.empty()) continue;
        const std::string title = bank.Title + " (" + company->ID + ")";
        // Searched in the list, because posts appended earlier in this loop are not in the index
        // yet; a second bank with the same ID then retitles that post instead of adding a
        // duplicate.
        const auto it = std::find_if(Posts.begin(), Posts.end(),
                                     [&](const auto& post) { return post->ID == bank.ID; });
        if (it != Posts.end()) {
            (*it)->Title = title;
        } else {
            Posts.push_back(std::make_unique<Post>(Post{bank.ID, title, "company bank account"}));
        }
    }
    // Appending broke the order by ID and left the index without the new posts; this restores
    // both.
    ReloadPosts();
}

bool Account::MakeOwnCompanyContact() {
    // The folder name must match exactly, whereas MyCompany ignores ASCII case: in folder "Acme",
    // a CompanyID of "acme" makes no contact, and with "Acme" an existing contact "ACME" is enough
    // to stop here.
    if (data::StringIsEmpty(CompanyID) || CompanyID != dirName_ || MyCompany()) return false;
    auto company = std::make_unique<Contact>();
    company->ID = CompanyID;
    company->Title = CompanyID;
    company->Lastused = data::Now();
    Contacts.push_back(std::move(company));
    // Upgrade looks the company up through the index straight after this, so the new contact must
    // be in it.
    ReloadContacts();
    return true;
}

bool ValidateBookingType(const BookingType& type, const Account* books, Asker& asker) {
    const auto refuse = [&asker](std::string_view warning) {
        asker.Note(warning);
        return false;
    };
    if (data::StringIsEmpty(type.ID)) return refuse("!Empty BookingType.ID");
    if (data::StringIsEmpty(type.Title)) return refuse("!Empty BookingType.Title");
    if (!data::StringIsValidID(type.ID))
        return refuse("!Invalid BookingType.ID (single word, max 20 long)");
    // Without books only the form of the type can be judged, not whether its ID is taken.
    if (!books) return true;
    if (books->PostByID(type.ID))
        return refuse("!Invalid BookingType.ID (already used as Post.ID)");
    for (const auto& other : books->BookingTypes) {
        // Identity is by address: a type checked in place does not clash with itself, but a copy
        // of a stored type clashes with its original.
        if (other.get() != &type && other->ID == type.ID)
            return refuse("!Invalid BookingType.ID (already used by other BookingType)");
    }
    return true;
}

// ---- Bookings and bills ----

std::uint32_t Account::NewBookingSeq() {
    // The counter stays a plain integer, so it can be stored like the other fields, and is made
    // atomic only for this access.
    std::atomic_ref<std::uint32_t> counter(BookingSeq);
    std::uint32_t last = counter.load();
    constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    while (last != top) {
        // A failed exchange puts the current value into `last`, so the retry starts from what
        // another thread has just issued and no two callers get the same number. With 41 stored,
        // the caller gets 42 and 42 is stored.
        if (counter.compare_exchange_weak(last, last + 1)) return last + 1;
    }
    // The counter is at its top (a file said so): it never wraps to 0, which means "none"; the
    // lowest number no booking holds serves.
    std::unordered_set<kestrel::BookingSeq> taken;
    for (const auto& booking : Bookings)
        taken.insert(booking->Seq);
    // With 1, 2 and 4 taken this gives 3. Nothing is reserved: the number counts as taken only
    // once a booking in the list holds it.
    kestrel::BookingSeq free = 1;
    while (taken.contains(free))
        ++free;
    return free;
}

Booking Account::NewBooking(std::string_view periodID, std::string_view currentFile) {
    Booking booking;
    // A file outside the books folder leaves the document empty.
    if (!currentFile.empty()) booking.Document = RelativeFileName(currentFile).first;
    booking.Seq = NewBookingSeq();
    booking.PeriodID = std::string(periodID);
    booking.Date = data::Now();
    // Dated inside its period: today when the period holds it, else the period's nearest day.
    if (const Period* period = PeriodByID(periodID)) {
        if (booking.Date < period->From) {
            booking.Date = period->From;
        } else if (period->To < booking.Date) {
            booking.Date = period->To;
            // A period's end may be the last millisecond of its final day, as AutoExtendPeriods
            // sets it; the booking is put at the start of that day instead. For a period ending 31
            // March, a booking made on 10 May is dated 31 March.
            data::DateSetStartOfDay(booking.Date);
        }
    }
    return booking;
}

// The returned pointer stays valid while the list grows, since the list holds owning pointers and
// not the bookings themselves. Period counts and balances follow only when BookingsChanged is
// called with the booking's period ID.
Booking* Account::AddBooking(Booking booking) {
    Bookings.push_back(std::make_unique<Booking>(std::move(booking)));
    MarkChanged();
    return Bookings.back().get();
}

void Account::DeleteBooking(const Booking* booking) {
    const auto it = std::find_if(Bookings.begin(), Bookings.end(),
                                 [&](const auto& owned) { return owned.get() == booking; });
    if (it == Bookings.end()) return;
    // Bills keep their numbers but no longer point at the booking.
    for (Owned<Bill>* bills : {&Debit, &Credit}) {
        for (const auto& bill : *bills) {
            // Both links are tested, as one booking may be a bill's invoice and its payment. They
            // must be cleared before the erase below, which destroys the booking and would leave
            // them dangling.
            if (bill->invoice == booking) bill->invoice = nullptr;
            if (bill->payment == booking) bill->payment = nullptr;
        }
    }
    Bookings.erase(it);
}

// The result borrows the bookings in list order; its pointers end with DeleteBooking.
kestrel::Bookings Account::FilterBookings(const std::function<bool(const Booking&)>& test) const {
    kestrel::Bookings found;
    for (const auto& booking : Bookings) {
        if (test(*booking)) found.push_back(booking.get());
    }
    return found;
}

// Expects the form RelativeFileName gives, as that is what NewBooking stores. An empty path finds
// the bookings without a document.
kestrel::Bookings Account::BookingsForDocument(std::string_view relativePath) const {
    return FilterBookings([&](const Booking& b) { return b.Document == relativePath; });
}

void Account::BookingsRenameDocument(std::string_view oldPath, std::string_view newPath) {
    const std::string oldRelative = RelativeFileName(oldPath).first;
    const std::string newRelative = RelativeFileName(newPath).first;
    // An old path outside the books folder comes out empty and would match every booking without a
    // document, so it must stop here.
    if (oldRelative.empty()) return;
    bool changed = false;
    for (const auto& booking : Bookings) {
        if (booking->Document == oldRelative) {
            booking->Document = newRelative;
            changed = true;
        }
    }
    if (changed) MarkChanged();
}

Bill Account::NewBill(Booking* invoice, Booking* payment) const {
    Bill bill;
    bill.invoice = invoice;
    bill.payment = payment;
    if (invoice) {
        // The number is kept beside the pointer because LoadBills finds the booking again by it.
        bill.Invoice = invoice->Seq;
        bill.Billed = data::StartOfInterval(invoice->Date, std::chrono::hours(24));
        bill.Due = bill.Billed.AddDate(0, 0, kBillDueDays);
    }
    if (payment) {
        bill.Payment = payment->Seq;
        bill.Done = payment->Date;
    }
    return bill;
}

// Gives unnumbered bookings a number, then sets each bill's pointers from the numbers it holds. A
// number no booking has gives a null pointer, and the bill keeps the number.
void Account::LoadBills() {
    // A first bill with its invoice pointer set shows that the links were already made.
    if ((!Debit.empty() && Debit[0]->invoice) || (!Credit.empty() && Credit[0]->invoice)) return;
    // Numbers given here must not repeat one the file holds: the counter first passes them all.
    for (const auto& booking : Bookings)
        BookingSeq = std::max(BookingSeq, booking->Seq);
    std::unordered_map<kestrel::BookingSeq, Booking*> bySeq;
    bySeq.reserve(Bookings.size());
    for (const auto& booking : Bookings) {
        // With the counter at 5 and bookings numbered 3, 9 and 0, the counter first rises to 9 and
        // the unnumbered booking gets 10. Numbering before the insert matters, since 0 means
        // "none" to the search below.
        if (booking->Seq == 0) booking->Seq = NewBookingSeq();
        bySeq.insert_or_assign(booking->Seq, booking.get());
    }
    const auto find = [&](kestrel::BookingSeq seq) -> Booking* {
        if (seq == 0) return nullptr;
        const auto it = bySeq.find(seq);
        return it == bySeq.end() ? nullptr : it->second;
    };
    for (Owned<Bill>* bills : {&Debit, &Credit}) {
        for (const auto& bill : *bills) {
            bill->invoice = find(bill->Invoice);
            bill->payment = find(bill->Payment);
        }
    }
}

void Account::DeleteBill(const Bill* bill) {
    for (Owned<Bill>* bills : {&Debit, &Credit}) {
        const auto it = std::find_if(bills->begin(), bills->end(),
                                     [&](const auto& owned) { return owned.get() == bill; });
        if (it != bills->end()) {
            bills->erase(it);
            return;
        }
    }
}

// Compares pointers, so LoadBills must have run. The booking must not be null: null would match
// the first bill that lacks an invoice or a payment.
Account::BillOfBooking Account::BillOf(const Booking* booking) const {
    for (const Owned<Bill>* bills : {&Debit, &Credit}) {
        for (const auto& bill : *bills) {
            if (bill->invoice == booking) return {bill.get(), bills == &Debit, true};
            if (bill->payment == booking) return {bill.get(), bills == &Debit, false};
        }
    }
    return {};
}

// ---- Periods ----

Period Account::NewPeriod() {
    Period period;
    period.DB = TitleWords(dirName_);
    period.ID = data::SplitWords(CurrentBooksSettings().PeriodYears).First();
    // A new period starts locked; AutoExtendPeriods opens the successors it makes.
    period.Locked = true;
    period.AutoExtend = true;
    period.books = this;
    return period;
}

bool Account::CreatePeriod(const Period& period) {
    // Works on a copy, so the caller's period keeps its own link to its books.
    Period copy = period;
    copy.books = this;
    return copy.Create();
}

void Account::DeletePeriod(std::string_view id) {
    const auto it = std::find_if(Periods.begin(), Periods.end(),
                                 [&](const auto& period) { return period->ID == id; });
    if (it == Periods.end()) return;
    Periods.erase(it);
    MarkChanged();
    // The index still points at the destroyed period, so it is refilled before the screens are
    // told and may look periods up. A period naming the deleted one as its predecessor then opens
    // with an empty balance while unlocked.
    ReloadPeriods();
    TellChanged(BooksPart::Periods);
}

std::pair<bool, std::string> Account::IsPeriodDir(std::string_view path) const {
    for (const auto& period : Periods) {
        // Periods without a folder are skipped, or an empty path would match them.
        if (!period->dir.empty() && period->dir == path) return {true, period->ID};
    }
    return {false, ""};
}

std::vector<std::string> Account::ListPeriodID() const {
    std::vector<std::string> ids;
    for (const auto& period : Periods)
        ids.push_back(period->ID);
    return ids;
}

bool Account::PeriodIsReadOnly(std::string_view id) {
    // An ID of one word, such as "2024", is read-only; "2024 Q1" has two and is not.
    return data::SplitWords(id).size() < 2;
}

bool Account::PeriodIsLocked(std::string_view id) const {
    const Period* period = PeriodByID(id);
    // An unknown period counts as locked, so a mistyped or deleted ID does not open anything for
    // changes.
    return !period || period->Locked;
}

// Only the owning pointers move, so the index stays valid.
void Account::SortPeriods() {
    std::sort(Periods.Items().begin(), Periods.Items().end(),
              [](const auto& a, const auto& b) { return PeriodLess(*a, *b); });
}

namespace {

// The next period's ID: each word of the ended one replaced by the year, quarter or month of the
// next period's start when it is such a word, kept otherwise.
std::string NextPeriodID(const Period& ended, const data::Time& from, std::int64_t startQ1) {
    const BooksSettings settings = CurrentBooksSettings();
    const data::Strings years = data::SplitWords(settings.PeriodYears);
    const data::Strings quarters = data::SplitWords(settings.PeriodQuarters);
    const data::Strings months = data::SplitWords(settings.PeriodMonths);
    if (!IsMonthNumber(startQ1)) startQ1 = 1;
    // Shifting back by the months before the fiscal start lets plain calendar arithmetic give the
    // fiscal year and quarter. With a start in month 4, 1 April 2025 becomes 1 January 2025,
    // giving 2025 and Q1, while 1 January 2025 becomes 1 October 2024, giving 2024 and Q4.
    const data::CivilTime fiscal = from.AddDate(0, -static_cast<int>(startQ1 - 1), 0).Civil();
    // If the settings list "2024" as a year and "Q4" as a quarter, "2024 Q4" followed by a period
    // from 1 January 2025 becomes "2025 Q1" when the fiscal year starts in month 1.
    data::Strings words = data::SplitWords(ended.ID);
    // Whole words only: "A" is no month because "Apr" is one.
    const auto isWordOf = [](const data::Strings& list, std::string_view word) {
        return data::StringsIndexOf(list, word) >= 0;
    };
    for (std::string& word : words) {
        if (isWordOf(years, word)) {
            word = std::to_string(fiscal.year);
        } else if (isWordOf(quarters, word)) {
            word = "Q" + std::to_string((fiscal.month - 1) / 3 + 1);
        } else if (isWordOf(months, word)) {
            // The month word follows the calendar, not the fiscal shift. The position in the
            // settings' list is the month number, so the list must begin with January; a list too
            // short for the month leaves the word as it was.
            const int month = from.Month();
            if (month >= 1 && month <= static_cast<int>(months.size())) word = months[month - 1];
        }
    }
    return data::JoinWords(words);
}

}  // namespace

void Account::AutoExtendPeriods() {
    const data::Time now = data::Now();
    // Handles one ended period per pass and searches afresh, as creating a period changes the
    // list. A successor that has itself ended is extended in turn, so books left unopened for
    // several periods catch up to now.
    for (;;) {
        Period* ended = nullptr;
        for (const auto& period : Periods) {
            if (period->AutoExtend && period->To < now) {
                ended = period.get();
                break;
            }
        }
        if (!ended) return;
        // Cleared before anything can fail: the search would otherwise pick the same period again
        // after the `continue` below and never finish.
        ended->AutoExtend = false;
        MarkChanged();
        Period next = NewPeriod();
        // This link is what lets StartBalanceOfPeriod open the successor with the ended period's
        // closing amounts.
        next.PrevID = ended->ID;
        int length = 0;
        for (int m = 1; m <= 12; ++m) {
            // Counts how many months the ended period spans, up to 12. From 1 January to the last
            // millisecond of 31 March, months 1 to 3 pass, as the start of 31 March is before the
            // end, and month 4 fails on 30 April. The successor then runs from 1 April to the last
            // millisecond of 30 June.
            if (!(ended->From.AddDate(0, m, 0).AddDate(0, 0, -1) < ended->To)) break;
            next.From = ended->From.AddDate(0, m, 0);
            next.To = next.From.AddDate(0, m, 0).Add(-std::chrono::milliseconds(1));
            length = m;
        }
        if (length == 0) {
            // Not a whole month long: there is no sound successor.
            data::Log("AutoExtendPeriods", ended->ID, "shorter than a month, not extended");
            continue;
        }
        next.ID = NextPeriodID(*ended, next.From, StartQ1);
        next.Locked = false;
        // A refused successor ends the whole run, leaving other ended periods for a later call.
        if (!next.Create()) return;
    }
}

void Account::rebuildPeriods() {
    // Earliest first, so each opening balance comes from an already rebuilt previous period.
    std::vector<Period*> periods;
    // The order is that of the list, so Periods must already be sorted by SortPeriods.
    for (const auto& period : Periods)
        periods.push_back(period.get());
    for (Period* period : periods) {
        // Locked periods keep the balance they stored.
        if (!period->Locked) period->rebuild();
    }
    if (!periods.empty()) TellChanged(BooksPart::Balances);
}

Period* Account::PeriodHolding(std::string_view bookingPeriodID) const {
    Period* holding = nullptr;
    for (const auto& period : Periods) {
        if (!period || period->ID.empty() || !PeriodMatch(bookingPeriodID, period->ID)) continue;
        // The longest matching ID is taken as the most specific: if both "2024" and "2024 Q1"
        // match, the second wins with 7 characters against 4. On equal length the first in the
        // list stays.
        if (!holding || period->ID.size() > holding->ID.size()) holding = period.get();
    }
    return holding;
}

void Account::BookingsChanged(std::initializer_list<std::string_view> periodIDs) {
    // Remembers what was rebuilt, so that several IDs leading to one period cost one rebuild.
    std::vector<Period*> rebuilt;
    for (const std::string_view id : periodIDs) {
        Period* period = PeriodHolding(id);
        // A locked period keeps what it stored; no booking of it changes anyway.
        if (!period || period->Locked || std::ranges::find(rebuilt, period) != rebuilt.end())
            continue;
        period->rebuild();
        rebuilt.push_back(period);
    }
    if (!rebuilt.empty()) TellChanged(BooksPart::Balances);
}

void Account::lockPeriods() {
    for (const auto& period : Periods)
        period->Locked = true;
    if (!Periods.empty()) MarkChanged();
}

// Stored balances are not recomputed here; they follow at the next rebuildPeriods or
// BookingsChanged.
void Account::unlockPeriods() {
    for (const auto& period : Periods)
        period->Locked = false;
    if (!Periods.empty()) MarkChanged();
}

// ---- Balances ----

Balance Account::StartBalanceOfPeriod(std::string_view periodID) const {
    const Period* period = PeriodByID(periodID);
    // A locked period opens with what its own stored balance says, so later changes to its
    // predecessor do not reach it.
    if (period && period->Locked) {
        Balance start = period->Balance.Start();
        start.Posts.Items();
        return start;
    }
    if (period && !period->PrevID.empty()) {
        const Period* prev = PeriodByID(period->PrevID);
        // An unlocked period takes its opening from the stored balance of the previous one, which
        // must therefore be rebuilt first. A predecessor without balance lines counts as none.
        if (prev && !prev->Balance.Posts.empty()) return prev->Balance.Next();
    }
    Balance empty;
    empty.Created = data::Now();
    return empty;
}

// Computes the balance afresh and gives the number of bookings in it, storing nothing.
// BalanceOfPeriod gives the stored one instead.
std::pair<Balance, int> Account::MakeBalanceOfPeriod(std::string_view periodID) const {
    if (!PeriodByID(periodID)) return {Balance{}, 0};
    data::Log("MakeBalanceOfPeriod", periodID);
    Balance balance = StartBalanceOfPeriod(periodID);
    // PeriodMatch decides, not equality of IDs, so a group's period can take in bookings filed
    // under its parts.
    const kestrel::Bookings bookings =
        FilterBookings([&](const Booking& b) { return PeriodMatch(b.PeriodID, periodID); });
    balance.ApplyBookings(this, bookings);
    return {std::move(balance), static_cast<int>(bookings.size())};
}

Balance Account::BalanceOfPeriod(std::string_view periodID) const {
    if (const Period* period = PeriodByID(periodID)) return period->Balance;
    Balance empty;
    empty.Created = data::Now();
    return empty;
}

// ---- Loading ----

void Account::Upgrade(bool repairs) {
    if (repairs) {
        if (!IsMonthNumber(StartQ1)) {
            asker_.Note("!Fiscal year start " + std::to_string(StartQ1) +
                        " is no month (1 to 12): the fiscal year starts in month 1");
            StartQ1 = 1;
            MarkChanged();
        }
        for (const auto& period : Periods) {
            if (period->DB != dirName_) {
                period->DB = dirName_;
                MarkChanged();
            }
        }
        // Until this has run, bills read from a file hold only numbers.
        LoadBills();
        return;
    }
    (void)MakeOwnCompanyContact();
    if (data::StringIsEmpty(CompanyID)) {
        asker_.Note("WARNING: Settings \"who am I -> contactID\" is empty");
    } else if (!ContactByID(CompanyID)) {
        asker_.Note("WARNING: Settings \"who am I -> contactID\" should match existing contact");
    }
}

namespace {

// The short %g form keeps even huge amounts within the buffer: 2.5e15 prints as "2.5e+15", where
// plain digits could run to hundreds.
std::string AmountText(double money) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", money);
    return text;
}

}  // namespace

data::Status Account::CheckAmounts() const {
    const auto unsaveable = [](double money) {
        // The finite test is needed beside the limit, because a NaN compares false with everything
        // and would pass it. An amount of exactly kMaxMoney is accepted.
        return !std::isfinite(money) || std::fabs(money) > kMaxMoney;
    };
    for (const auto& booking : Bookings) {
        // Null entries are skipped, so this check does not depend on DropNullRecords having run.
        if (booking && unsaveable(booking->Money)) {
            return data::Fail(
                "booking " + std::to_string(booking->Seq) + " " + booking->ID +
                " holds an amount beyond what money can hold: " + AmountText(booking->Money));
        }
    }
    for (const auto& period : Periods) {
        if (!period) continue;
        for (const BalancePost& line : period->Balance.Posts) {
            for (const double money : {line.Debit, line.Credit, line.Start, line.End}) {
                if (unsaveable(money)) {
                    return data::Fail(
                        "period " + period->ID + " post " + line.ID +
                        " holds an amount beyond what money can hold: " + AmountText(money));
                }
            }
        }
    }
    return {};
}

void Account::DropNullRecords() {
    const auto drop = [](auto& list) {
        std::erase_if(list.Items(), [](const auto& item) { return !item; });
    };
    const auto dropKeepingForm = [&](auto& list) {
        // A null list is left alone, so it stays null instead of turning into an empty one.
        if (!list.IsNull()) drop(list);
    };
    dropKeepingForm(Debit);
    dropKeepingForm(Credit);
    dropKeepingForm(Contacts);
    dropKeepingForm(Bookings);
    dropKeepingForm(BookingTypes);
    dropKeepingForm(Periods);
    dropKeepingForm(Posts);
}

// ---- Balances shown ----

void UpdateMyBankAccounts(Account* books, const Balance& balance) {
    if (!books) return;
    Contact* company = books->MyCompany();
    if (!company) return;
    for (Bank& bank : company->Banks) {
        // Reset first, so that a bank account without a line in the shown balance shows 0 and not
        // the amount of an earlier one.
        bank.Money = 0;
        for (const BalancePost& line : balance.Posts) {
            if (line.ID == bank.ID) {
                bank.Money = line.End;
                break;
            }
        }
    }
}

Balance BalanceBookings(Account* books, Bookings& bookings) {
    SortBookings(bookings);
    Balance balance;
    balance.Created = data::Now();
    balance.ApplyBookings(books, bookings);
    // Totals need the chart of posts, so a balance made without books has none.
    if (books && CurrentBooksSettings().ShowBalanceTotals) balance.AddTotals(books->Posts);
    return balance;
}

Balance BalanceBooking(Account* books, std::string_view periodID, Bookings& bookings,
                       const Booking* booking) {
    // The list is taken in the order given and not sorted here; that order decides which bookings
    // come before this one.
    const auto at = std::find(bookings.begin(), bookings.end(), booking);
    if (at == bookings.end() || !books) {
        Bookings alone{const_cast<Booking*>(booking)};
        return BalanceBookings(books, alone);
    }
    Balance before = books->StartBalanceOfPeriod(periodID);
    // The range stops short of the booking itself. With an opening of 100, earlier bookings adding
    // 50 and this one adding 20, Next carries 150 over as the start and the booking brings the end
    // to 170.
    before.ApplyBookings(books, Bookings(bookings.begin(), at));
    Balance balance = before.Next();
    balance.ApplyBookings(books, Bookings{*at});
    if (CurrentBooksSettings().ShowBalanceTotals) balance.AddTotals(books->Posts);
    return balance;
}

}  // namespace kestrel
