#pragma once
// What the balance table and the bank-account table show: the balance the books engine made last,
// post by post, with what it is of, and every bank account of the current books' contacts, the
// own company's first, whose amounts follow the closing amounts of that balance. The screens
// show the rows; the cells' texts and colours are decided here. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Event.h"
#include "kestrel/books/core/Balance.h"
#include "kestrel/books/core/BookingsEditor.h"

namespace kestrel {

// Windows colour values (0x00BBGGRR) of the total lines.
inline constexpr std::uint32_t kBalanceGray = 0x808080;
inline constexpr std::uint32_t kBalanceYellow = 0x80FFFF;
inline constexpr std::uint32_t kBalanceWhite = 0xFFFFFF;

// ID, Debit (+), Credit (-), Start, Diff, End, Title.
inline constexpr int kBalanceColumns = 7;
// BankID, Bank, Number, Money, ContactID, Contact.
inline constexpr int kBankColumns = 6;

// Every bank account of the books' contacts: the own company's (its ID equal to the books'
// CompanyID byte for byte) first, the other contacts by ID in the natural order ignoring case,
// equals in the books' order; each contact's accounts in its own order.
class BankTableModel {
  public:
    // Lists the accounts of these books again (none without books) and tells the reset.
    void ResetRows(std::shared_ptr<Account> books);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Empty outside the rows or columns; Money with two decimals and grouped digits.
    std::string Text(int row, int column) const;
    // Money blue above zero and red below.
    CellColours Colours(int row, int column) const;

    data::Subscription SubscribeRowsReset(std::function<void()> callback);

  private:
    std::shared_ptr<Account> books_;
    std::vector<std::pair<const Contact*, const Bank*>> rows_;
    data::PublisherT<> rowsReset_;
};

// The balance shown: one row a line of the balance; none without books.
class BalanceTableModel {
  public:
    // Takes a balance the books engine made and what it is of (a period ID, or for a running
    // balance the period ID, the booking's day, ID and contact). The rows are told reset, the
    // own company's accounts take the balance's closing amounts and the bank rows follow.
    void Show(Balance balance, std::string balanceID, std::shared_ptr<Account> books);

    const Balance& Shown() const { return balance_; }
    const std::string& BalanceID() const { return balanceID_; }
    BankTableModel& Banks() { return banks_; }

    int RowCount() const;
    // Empty outside the rows or columns. Debit and Credit are empty when zero, Diff (their sum)
    // when they are equal; the title is the books' post's, "?" when the books have none.
    std::string Text(int row, int column) const;
    // Amounts by their sign; a total line's title grey, a class total's white on grey; with the
    // settings' grey totals a whole total line grey, a class total's on yellow.
    CellColours Colours(int row, int column) const;

    data::Subscription SubscribeRowsReset(std::function<void()> callback);

  private:
    const BalancePost* Line(int row) const;

    std::shared_ptr<Account> books_;
    Balance balance_;
    std::string balanceID_;
    BankTableModel banks_;
    data::PublisherT<> rowsReset_;
};

}  // namespace kestrel
