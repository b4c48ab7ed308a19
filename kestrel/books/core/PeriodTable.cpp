/*
 * Lists the periods of all registered books as sorted rows of plain pointers into the books'
 * records, and carries out the verbs on the current one. Changes reach the view through
 * publishers: a reset when the list is rebuilt, a row number when a record changes, and separate
 * events for the current row, the menu and the balances. ResetRows is the one place where rows are
 * made; it runs at construction, when other books become current and when a followed books'
 * periods change. Two delayed actions link the current row and the current folder, and each checks
 * the state again when it comes due.
 */
#include "kestrel/books/core/PeriodTable.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksTabNames.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

// A date as the table shows it: nothing before 1602, the start of the system's file times.
std::string DateText(const data::Time& time) {
    return time.Year() < 1602 ? std::string() : data::DateYYMMDD(time);
}

// Padded to six places, so 12 becomes four spaces and "12". Counts of up to six digits therefore
// also sort by size as text; a longer one is shown whole.
std::string CountText(std::int64_t count) {
    char text[32];
    std::snprintf(text, sizeof text, "%6lld", static_cast<long long>(count));
    return text;
}

// Books first by name, then the earlier start, then the later end (a year before its first
// quarter), then the ID in natural order.
bool ListedBefore(const Period* a, const Period* b) {
    if (a->DB != b->DB) return a->DB < b->DB;
    const auto fromA = a->From.UnixSeconds(), fromB = b->From.UnixSeconds();
    if (fromA != fromB) return fromA < fromB;
    const auto toA = a->To.UnixSeconds(), toB = b->To.UnixSeconds();
    if (toA != toB) return toA > toB;
    return data::StringLT(a->ID, b->ID);
}

}  // namespace

const std::vector<std::string>& PeriodColumnNames() {
    // In the order of PeriodColumn, since a column's number serves as the index here and as the
    // enum value in Value and Style.
    static const std::vector<std::string> names{"DB", "ID",    "Prev",   "From",
                                                "To", "Count", "Locked", "Dir"};
    return names;
}

PeriodTable::PeriodTable(BooksRegistry& registry, PeriodTableServices services,
                         DelayedAction& dirOfPeriod, DelayedAction& periodOfDir)
    : registry_(registry),
      services_(std::move(services)),
      dirOfPeriod_(dirOfPeriod),
      periodOfDir_(periodOfDir) {
    booksCurrent_ = registry_.SubscribeCurrent([this](Account*) { ResetRows(); });
    ResetRows();
}

void PeriodTable::ResetRows() {
    const Period* kept = current_;
    rows_.clear();
    rows_.reserve(100);
    listed_.clear();
    // The old subscriptions go before new ones are made; otherwise a books listed twice over would
    // answer one change with two resets.
    periodsFollowed_.clear();
    if (const std::shared_ptr<Account>& books = registry_.Current()) {
        for (const auto& period : books->Periods) {
            if (period) period->SetDir();
        }
    }
    for (const auto& [key, books] : registry_.All()) {
        if (!books) continue;
        listed_.push_back(books);
        // A period made or deleted anywhere (the folder tree, the wizard) is listed at once, and
        // counts and balances rebuilt anywhere (a booking changed) are shown at once.
        periodsFollowed_.push_back(
            books->PartChanged().Subscribe([this, shown = books.get()](BooksPart part) {
                if (part == BooksPart::Periods) ResetRows();
                // The captured plain pointer does not keep the books alive; listed_ does that
                // while their rows are shown.
                if (part == BooksPart::Balances) BalancesChanged(*shown);
            }));
        books->ReloadPeriods();
        for (const auto& period : books->Periods) {
            if (period) rows_.push_back(period.get());
        }
    }
    // Stable, so periods equal in all four keys keep the order in which their books gave them.
    std::stable_sort(rows_.begin(), rows_.end(), ListedBefore);
    // The kept pointer is only compared: its period may be gone.
    if (RowOf(kept) < 0) current_ = nullptr;
    // Told before the current row, so that a row number published next refers to rows the view
    // already knows.
    rowsReset_.Publish();
    // A current period that is gone is told as -1. One that stays is told again with its new row,
    // as rows added before it move it down.
    if (kept && !current_) {
        menuChanged_.Publish();
        currentChanged_.Publish(-1);
    } else if (current_) {
        currentChanged_.Publish(RowOf(current_));
    }
}

// The bounds check that Value, Style and Select rely on: a row such as -1 gives null instead of
// reading past the list.
Period* PeriodTable::PeriodAt(int row) const {
    return row >= 0 && row < RowCount() ? rows_[row] : nullptr;
}

// Compares addresses and never reads through the pointer, which is what lets ResetRows ask about a
// period that may no longer exist.
int PeriodTable::RowOf(const Period* period) const {
    if (!period) return -1;
    const auto it = std::find(rows_.begin(), rows_.end(), period);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

data::Value PeriodTable::Value(int row, int column) const {
    const Period* period = PeriodAt(row);
    if (!period) return {};
    switch (static_cast<PeriodColumn>(column)) {
        case PeriodColumn::DB:
            return period->DB;
        case PeriodColumn::ID:
            return period->ID;
        case PeriodColumn::Prev:
            return period->PrevID;
        case PeriodColumn::From:
            return DateText(period->From);
        case PeriodColumn::To:
            return DateText(period->To);
        case PeriodColumn::Count:
            return CountText(period->Count);
        case PeriodColumn::Locked:
            return period->Locked;
        case PeriodColumn::Dir:
            return period->dir;
    }
    return {};
}

PeriodCellStyle PeriodTable::Style(int row, int column) const {
    PeriodCellStyle style;
    const Period* period = PeriodAt(row);
    if (!period) return style;
    // The number of words in the ID gives the level: "2024" has one and is red, "2024 Q1" has two
    // and keeps the view's colour, "2024 Q1 Jan" has three and is blue.
    switch (data::SplitWords(period->ID).size()) {
        case 1:
            style.text = palette::red;
            break;
        case 3:
            style.text = palette::blue;
            break;
        case 4:
            style.text = palette::gray;
            break;
        default:
            break;
    }
    // Set after the colour by level, so that it replaces it in this column on every row.
    if (column == static_cast<int>(PeriodColumn::Prev)) style.text = palette::gray;
    if (column == static_cast<int>(PeriodColumn::Locked))
        style.icon = period->Locked ? "lock" : "unlock";
    return style;
}

void PeriodTable::Select(int row) {
    Period* period = PeriodAt(row);
    // Ends the echo when a view that was told of the new row reports that same row back.
    if (period == current_) return;
    current_ = period;
    currentChanged_.Publish(RowOf(current_));
    // Runs for a cleared selection too; DirOfPeriodDue then finds no current period and does
    // nothing.
    dirOfPeriod_.Restart(kDirOfPeriodDelay);
}

void PeriodTable::SetPeriod(const Period* period) {
    Select(RowOf(period));
}

PeriodMenuState PeriodTable::MenuState() const {
    if (!current_) return {};
    const bool open = !current_->Locked;
    return {.gotoPeriod = true, .edit = open, .remove = open, .lock = open, .unlock = !open};
}

std::string PeriodTable::CommentText() const {
    return current_ ? current_->Comment : "~";
}

void PeriodTable::CommentChanged(std::string_view text) {
    if (!registry_.Current() || !current_) return;
    current_->Comment = std::string(data::TrimSpace(text));
    // Marks the books the period belongs to, which need not be the current ones, as the table
    // lists several.
    if (current_->books) current_->books->MarkChanged();
}

void PeriodTable::GotoPeriod() {
    if (!current_) return;
    if (services_.showPanes) services_.showPanes();
    services_.navigation.GotoDir(current_->dir);
    services_.navigation.ShowTab(kBalanceTabName);
}

// The common end of Lock and Unlock. Edited takes the same steps itself, because its periodEdited
// call comes between the row and the menu.
void PeriodTable::Changed(Period& period) {
    if (period.books) period.books->MarkChanged();
    rowChanged_.Publish(RowOf(&period));
    menuChanged_.Publish();
}

void PeriodTable::BalancesChanged(const Account& books) {
    // Every row of these books is told, whether or not its figures differ, and then the balances
    // once for all of them.
    for (int row = 0; row < RowCount(); ++row) {
        if (rows_[row]->books == &books) rowChanged_.Publish(row);
    }
    balancesChanged_.Publish();
}

void PeriodTable::Lock() {
    if (!current_) return;
    Period& period = *current_;
    // The question is asked only for an open period; one locked already keeps its figures without
    // being asked about.
    const bool rebuild =
        !period.Locked &&
        services_.asker.Confirm("Update balance of closed period [" + period.ID + "]");
    // The balance is made before the lock is set. Answering no still locks the period, and leaves
    // its stored balance and count as they were.
    if (rebuild) period.rebuild();
    period.Locked = true;
    Changed(period);
    // Its ancestors were rebuilt with it.
    if (rebuild && period.books) period.books->TellChanged(BooksPart::Balances);
}

void PeriodTable::Unlock() {
    if (!current_) return;
    Period& period = *current_;
    if (period.IsReadOnly()) {
        // Set before the question, so that a refusal leaves the period locked, and nothing is
        // published then.
        period.Locked = true;
        if (!services_.asker.Confirm(
                "Periods based on entire year should not be unlocked (create bookings on "
                "quarter or month)\nProceed unlock"))
            return;
    }
    period.Locked = false;
    Changed(period);
}

void PeriodTable::Delete() {
    if (!current_) return;
    if (current_->Locked) {
        services_.asker.Note("Locked periods can not be deleted");
        return;
    }
    if (!services_.asker.Confirm(
            "( This will NOT delete bookings or document files or directories! )\n"
            "Delete period " +
            current_->DB + " " + current_->ID))
        return;
    Account* books = current_->books;
    // Copied, because the period that holds the text is about to be deleted.
    const std::string id = current_->ID;
    // With the selection cleared first, the reset that follows has no old pointer to look for and
    // does not publish -1 a second time.
    Select(-1);
    if (books) books->DeletePeriod(id);  // the rows follow its books' change
}

void PeriodTable::Edited(bool accepted) {
    if (!accepted || !current_) return;
    Period& period = *current_;
    if (period.books) period.books->MarkChanged();
    rowChanged_.Publish(RowOf(&period));
    if (services_.periodEdited) services_.periodEdited();
    menuChanged_.Publish();
    if (period.Locked && period.books &&
        services_.asker.Confirm("Update balance of closed period")) {
        // Stores the figures of this one period, where Lock has the ancestors rebuilt as well.
        auto [balance, count] = period.books->MakeBalanceOfPeriod(period.ID);
        period.Balance = std::move(balance);
        period.Count = count;
        rowChanged_.Publish(RowOf(&period));
    }
}

void PeriodTable::FolderChanged(std::string_view folder) {
    if (!services_.showingPeriods()) return;
    const std::shared_ptr<Account>& books = registry_.Current();
    // The folder itself is not kept: PeriodOfDirDue asks for the current one when the delay is
    // over.
    if (books && books->IsPeriodDir(folder).first) periodOfDir_.Restart(kPeriodOfDirDelay);
}

void PeriodTable::DirOfPeriodDue() {
    // Looked at again here, because the tab or the current row may have changed during the two
    // seconds.
    if (!services_.showingPeriods() || !current_) return;
    if (services_.dirExists(current_->dir)) {
        services_.navigation.GotoDir(current_->dir);
        return;
    }
    services_.asker.Note("!Directory for this period does not exist\r\ndir = " + current_->dir);
}

void PeriodTable::PeriodOfDirDue() {
    if (!services_.showingPeriods()) return;
    const std::string folder = services_.currentFolder();
    if (folder.empty()) return;
    // The paths must be equal as text, and the first match wins. Making another row current also
    // restarts the other delay, which then leads to that same period's folder.
    for (Period* period : rows_) {
        if (period->dir == folder) {
            SetPeriod(period);
            return;
        }
    }
}

data::Subscription PeriodTable::SubscribeRowsReset(std::function<void()> callback) {
    return rowsReset_.Event().Subscribe(std::move(callback));
}

data::Subscription PeriodTable::SubscribeRowChanged(std::function<void(int)> callback) {
    return rowChanged_.Event().Subscribe(std::move(callback));
}

data::Subscription PeriodTable::SubscribeCurrentChanged(std::function<void(int)> callback) {
    return currentChanged_.Event().Subscribe(std::move(callback));
}

data::Subscription PeriodTable::SubscribeBalancesChanged(std::function<void()> callback) {
    return balancesChanged_.Event().Subscribe(std::move(callback));
}

data::Subscription PeriodTable::SubscribeMenuChanged(std::function<void()> callback) {
    return menuChanged_.Event().Subscribe(std::move(callback));
}

}  // namespace kestrel
