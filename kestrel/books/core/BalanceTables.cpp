/*
 * Supplies the cell texts and colours of the balance table and the bank-account table. Show takes
 * in a new balance, has the accounts' amounts updated from it and then rebuilds the bank rows.
 * Text and Colours work out each cell when asked and give an empty result outside the table. Both
 * models keep a shared pointer to the books, on which the bank rows' raw pointers and the post
 * titles depend.
 */
#include "kestrel/books/core/BalanceTables.h"

#include <algorithm>

#include "data/Format.h"
#include "data/Strings.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksSettings.h"

namespace kestrel {
namespace {

std::string GroupedMoney(double money) {
    return data::FormatFloatGrouped(money, 2);
}

// Blue above zero, red below, the table's own colour at zero.
CellColours SignColours(double money) {
    // An unset text colour stands for the table's own, so zero needs no branch.
    CellColours colours;
    if (money > 0) colours.text = kBookingBlue;
    if (money < 0) colours.text = kBookingRed;
    return colours;
}

}  // namespace

// The rows point at contacts and banks owned by the books, so this must run again after contacts
// or accounts are added or removed.
void BankTableModel::ResetRows(std::shared_ptr<Account> books) {
    books_ = std::move(books);
    rows_.clear();
    if (books_) {
        std::vector<const Contact*> contacts;
        for (const auto& contact : books_->Contacts) {
            if (contact) contacts.push_back(contact.get());
        }
        const std::string& company = books_->CompanyID;
        // Sorting is stable to keep contacts with equal IDs in the books' order. Two contacts that
        // both bear the company's ID fall through to the ID comparison and count as equal.
        std::stable_sort(contacts.begin(), contacts.end(),
                         [&company](const Contact* a, const Contact* b) {
                             const bool aOwn = a->ID == company, bOwn = b->ID == company;
                             if (aOwn != bOwn) return aOwn;
                             return data::StringLT(a->ID, b->ID);
                         });
        for (const Contact* contact : contacts) {
            for (const Bank& bank : contact->Banks) {
                rows_.emplace_back(contact, &bank);
            }
        }
    }
    // Told last, so that a listener that reads the rows at once finds the new ones.
    rowsReset_.Publish();
}

std::string BankTableModel::Text(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    const auto& [contact, bank] = rows_[static_cast<std::size_t>(row)];
    switch (column) {
        case 0:
            return bank->ID;
        case 1:
            return bank->Title;
        case 2:
            return bank->Number;
        case 3:
            // Read through the pointer at each call, so a changed amount shows without new rows.
            return GroupedMoney(bank->Money);
        case 4:
            return contact->ID;
        case 5:
            return contact->Title;
        default:
            return {};
    }
}

CellColours BankTableModel::Colours(int row, int column) const {
    if (row < 0 || row >= RowCount() || column != 3) return {};
    return SignColours(rows_[static_cast<std::size_t>(row)].second->Money);
}

data::Subscription BankTableModel::SubscribeRowsReset(std::function<void()> callback) {
    return rowsReset_.Event().Subscribe(std::move(callback));
}

void BalanceTableModel::Show(Balance balance, std::string balanceID,
                             std::shared_ptr<Account> books) {
    // All three members are set before the reset is told, because a listener may read rows, texts
    // and the balance's ID from within its callback.
    balance_ = std::move(balance);
    balanceID_ = std::move(balanceID);
    books_ = std::move(books);
    rowsReset_.Publish();
    // Comes before ResetRows, so that the bank rows are announced with their amounts already taken
    // from this balance.
    UpdateMyBankAccounts(books_.get(), balance_);
    banks_.ResetRows(books_);
}

int BalanceTableModel::RowCount() const {
    // Without books there are no rows, whatever the balance holds. Text relies on this: once Line
    // has found a row, books_ is set.
    return books_ ? static_cast<int>(balance_.Posts.size()) : 0;
}

// The pointer holds until the next Show replaces the balance.
const BalancePost* BalanceTableModel::Line(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return &balance_.Posts[static_cast<std::size_t>(row)];
}

std::string BalanceTableModel::Text(int row, int column) const {
    const BalancePost* line = Line(row);
    if (!line) return {};
    switch (column) {
        case 0:
            return line->ID;
        case 1:
            return line->Debit == 0 ? std::string() : GroupedMoney(line->Debit);
        case 2:
            return line->Credit == 0 ? std::string() : GroupedMoney(line->Credit);
        case 3:
            return GroupedMoney(line->Start);
        case 4:
            // Without movements both are 0 and the cell stays empty. Debit 100 and Credit -100 are
            // not equal, so their sum is shown as 0.00.
            return line->Debit == line->Credit ? std::string()
                                               : GroupedMoney(line->Debit + line->Credit);
        case 5:
            return GroupedMoney(line->End);
        case 6: {
            const Post* post = books_->PostByID(line->ID);
            return post ? post->Title : std::string("?");
        }
        default:
            return {};
    }
}

CellColours BalanceTableModel::Colours(int row, int column) const {
    const BalancePost* line = Line(row);
    if (!line || column < 0 || column >= kBalanceColumns) return {};
    // Returns before the columns are looked at, so with this setting a total line loses its
    // colours by sign in all of them.
    if (line->isTotal && CurrentBooksSettings().GrayBalanceTotals) {
        CellColours colours{.text = kBalanceGray};
        if (line->isTop) colours.background = kBalanceYellow;
        return colours;
    }
    switch (column) {
        case 1:
            return SignColours(line->Debit);
        case 2:
            return SignColours(line->Credit);
        case 3:
            return SignColours(line->Start);
        case 4:
            return SignColours(line->Debit + line->Credit);
        case 5:
            return SignColours(line->End);
        case 6:
            if (!line->isTotal) return {};
            // For a line made by AddTotals this is the same test as isTop.
            if (line->ID.size() == 1) return {.text = kBalanceWhite, .background = kBalanceGray};
            return {.text = kBalanceGray};
        default:
            return {};
    }
}

data::Subscription BalanceTableModel::SubscribeRowsReset(std::function<void()> callback) {
    return rowsReset_.Event().Subscribe(std::move(callback));
}

}  // namespace kestrel
