/*
 * Turns bookings into balance lines and derives totals and opening balances from them.
 * ApplyBookings and AddTotals both move the lines into a LineTable, which finds or makes a line by
 * its ID, then sort them and put them back. Debits are added and credits subtracted, so a line's
 * End is the plain sum of Start, Debit and Credit. Totals are meant to come after the bookings,
 * because AddTotals sums the End values that ApplyBookings works out.
 */
#include "kestrel/books/core/Balance.h"

#include <algorithm>
#include <unordered_map>

#include "kestrel/books/core/Account.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {
namespace {

// The lines of a balance under construction, found by ID.
class LineTable {
  public:
    // Should an ID occur twice, emplace keeps the first position, so later amounts go to the first
    // of the equal lines.
    explicit LineTable(std::vector<BalancePost> lines) : lines_(std::move(lines)) {
        index_.reserve(lines_.size() * 2 + 16);
        for (std::size_t i = 0; i < lines_.size(); ++i)
            index_.emplace(lines_[i].ID, i);
    }
    // Finds the line of this ID or appends an empty one. The reference holds only until the next
    // call, which may grow the vector; the index keeps positions rather than pointers for the same
    // reason.
    BalancePost& Line(const std::string& id) {
        const auto [it, added] = index_.try_emplace(id, lines_.size());
        if (added) lines_.push_back(BalancePost{.ID = id});
        return lines_[it->second];
    }
    bool Has(const std::string& id) const { return index_.contains(id); }
    std::vector<BalancePost> Take() { return std::move(lines_); }

  private:
    std::vector<BalancePost> lines_;
    std::unordered_map<std::string, std::size_t> index_;
};

void SortLines(std::vector<BalancePost>& lines) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BalancePost& a, const BalancePost& b) { return a.ID < b.ID; });
}

}  // namespace

// Also fills in the empty title of a booking from its type or post, so the bookings passed in are
// changed too.
void Balance::ApplyBookings(const Account* books, const Bookings& bookings) {
    if (!books) return;
    LineTable table(std::move(Posts.Items()));
    for (Booking* booking : bookings) {
        if (const BookingType* type = books->BookingTypeByID(booking->ID)) {
            if (booking->Title.empty()) booking->Title = type->Title;
            for (const Transfer& transfer : type->Transfers) {
                // With Percent 21 and Money 121 the amount is 25.41: the debit post gains 25.41
                // and the credit post goes down by 25.41.
                const double amount = (transfer.Percent / 100) * booking->Money;
                // The debit line is finished before the credit line is asked for, since that call
                // can move the lines. A transfer of zero percent still makes both lines.
                BalancePost& debit = table.Line(transfer.DebitPostID);
                if (transfer.Percent != 0) debit.Debit = amount + debit.Debit;
                BalancePost& credit = table.Line(transfer.CreditPostID);
                if (transfer.Percent != 0) credit.Credit = credit.Credit - amount;
            }
        } else if (const Post* post = books->PostByID(booking->ID)) {
            if (booking->Title.empty()) booking->Title = post->Title;
            BalancePost& line = table.Line(booking->ID);
            if (booking->Money > 0) {
                line.Debit = booking->Money + line.Debit;
            } else {
                line.Credit = booking->Money + line.Credit;
            }
        } else {
            books->Questions().Note("!Unknown booking type: " + booking->ID);
            // Leaves the loop only: what was added before this booking stays, and the lines are
            // still closed and sorted below.
            break;
        }
    }
    std::vector<BalancePost> lines = table.Take();
    // Every line is closed, including those without a booking, whose End becomes their Start.
    for (BalancePost& line : lines)
        line.End = (line.Debit + line.Start) + line.Credit;
    SortLines(lines);
    Posts.Items() = std::move(lines);
}

// Expects lines without totals: on a second call the earlier total lines would be added to their
// ancestors as well.
void Balance::AddTotals(const kestrel::Posts& chart) {
    if (Posts.empty()) return;
    // The walk uses a copy, because the table takes the lines over and grows while totals are
    // made, and the new totals must not be summed themselves.
    const std::vector<BalancePost> start = Posts.Items();
    LineTable table(std::move(Posts.Items()));
    // The parent of every ID asked, worked out once.
    std::unordered_map<std::string, std::string> parents;
    const auto parentOf = [&](const std::string& id) -> const std::string& {
        auto it = parents.find(id);
        if (it == parents.end()) it = parents.emplace(id, PostsParentID(chart, id)).first;
        return it->second;
    };
    for (const BalancePost& line : start) {
        for (std::string parent = parentOf(line.ID); !parent.empty();
             parent = std::string(parentOf(parent))) {
            // Asked before Line, which would make the entry. An ancestor that already had a line
            // of its own gets the sums but is not marked as a total.
            const bool made = !table.Has(parent);
            BalancePost& total = table.Line(parent);
            if (made) {
                total.isTotal = true;
                total.isTop = parent.size() == 1;
            }
            total.Start += line.Start;
            total.End += line.End;
            total.Debit += line.Debit;
            total.Credit += line.Credit;
        }
    }
    std::vector<BalancePost> lines = table.Take();
    SortLines(lines);
    Posts.Items() = std::move(lines);
}

void Balance::Sort() {
    SortLines(Posts.Items());
}

// Debit, Credit, End and the total marks start afresh; ApplyBookings sets End, even when there are
// no bookings.
Balance Balance::Next() const {
    Balance next;
    for (const BalancePost& line : Posts)
        next.Posts.push_back(BalancePost{.ID = line.ID, .Start = line.End});
    return next;
}

Balance Balance::Start() const {
    Balance start;
    for (const BalancePost& line : Posts)
        start.Posts.push_back(BalancePost{.ID = line.ID, .Start = line.Start});
    return start;
}

}  // namespace kestrel
