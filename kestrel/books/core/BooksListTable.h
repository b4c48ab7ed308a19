#pragma once
// The part the booking-type and contact tables share: rows that are one of the current books'
// lists, read at every call and reordered in place by the sort, the deletion of a row after a
// question, and the comment pane on the record's Comment. Other books, or none, list the rows
// again; a record appended elsewhere (the booking dialog's new contact) is the new last row, and
// any other change made elsewhere lists the rows again. GUI thread only.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/MasterRows.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

template <class Record>
class BooksListTable : public MasterRows {
  public:
    // Rebuilds the books' index of the list, sorts as before and tells the reset.
    void ResetRows() override {
        books_ = registry_.Current();
        FollowPart(books_.get(), ListPart());
        SortList();
        listed_ = RowCount();
        Select(-1);
        RowsReset();
    }

    int RowCount() const override { return books_ ? static_cast<int>(List(*books_).size()) : 0; }
    Record* At(int row) const {
        if (row < 0 || row >= RowCount()) return nullptr;
        return List(*books_)[static_cast<std::size_t>(row)].get();
    }

    // Sorts the books' list stably; the record of the current row stays current (the first one
    // of its ID). Nothing without books.
    bool Sorts() const override { return true; }
    void Sort(int column, data::SortOrder order) override {
        if (!books_) return;
        const Record* current = At(CurrentRow());
        const std::string id = current ? current->ID : std::string();
        column_ = column;
        order_ = order;
        SortList();
        for (int row = 0; row < RowCount(); ++row) {
            if (At(row)->ID == id) {
                MakeCurrent(row);
                break;
            }
        }
        Sorted();
    }
    int SortedColumn() const override { return column_; }
    data::SortOrder SortOrder() const override { return order_; }

    std::string CommentText(int row) const override {
        Record* record = At(row);
        return CommentPaneText(record ? &record->Comment : nullptr);
    }
    void CommentChanged(int row, std::string_view text) override {
        Record* record = At(row);
        StoreCommentPane(record ? &record->Comment : nullptr, books_.get(), text);
    }

  protected:
    explicit BooksListTable(BooksRegistry& registry) : registry_(registry) {}
    // Follows the registry's current books from now on, and lists their rows.
    void Start() {
        booksCurrent_ = registry_.SubscribeCurrent([this](Account*) { ResetRows(); });
        books_ = registry_.Current();
        FollowPart(books_.get(), ListPart());
        SortList();
        listed_ = RowCount();
    }

    virtual Owned<Record>& List(Account& books) const = 0;
    // The part of the books the list is.
    virtual BooksPart ListPart() const = 0;
    // Rebuilds the books' index of the list.
    virtual void Reindex(Account& books) const = 0;
    // Whether `a` goes before `b` by the sort column and order.
    virtual bool Before(const Record& a, const Record& b) const = 0;

    // Removes the row when the question (followed by the record's ID) is answered Yes.
    void DeleteAsked(int row, std::string_view question) {
        Record* record = At(row);
        if (!record || !books_->Questions().Confirm(std::string(question) + record->ID)) return;
        auto& items = List(*books_).Items();
        items.erase(items.begin() + row);
        Reindex(*books_);
        books_->MarkChanged();
        Appended(-1);
        RowRemoved(row);
        Tell();
        if (row < RowCount()) MakeCurrent(row);
    }

    // The table's own record added (1) or removed (-1): the rows it has told its view of.
    void Appended(int rows) { listed_ += rows; }

    void OutsideChange() override {
        if (RowCount() != listed_ + 1) {
            ResetRows();
            return;
        }
        listed_ = RowCount();
        RowInserted(listed_ - 1);
    }

    std::shared_ptr<Account> books_;
    int column_ = 0;
    data::SortOrder order_ = data::SortAscending;

  private:
    void SortList() {
        if (!books_) return;
        Reindex(*books_);
        auto& items = List(*books_).Items();
        std::stable_sort(items.begin(), items.end(),
                         [this](const auto& a, const auto& b) { return Before(*a, *b); });
    }

    BooksRegistry& registry_;
    data::Subscription booksCurrent_;
    int listed_ = 0;
};

}  // namespace kestrel
