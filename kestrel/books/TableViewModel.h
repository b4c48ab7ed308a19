#pragma once
// The model a books table view shows: a table's rows, cells, cell colours and header sort, told to
// the view as they change. It holds no rows of its own. The view may hold it longer than the
// screen lives: once detached it lists nothing and follows nothing. GUI thread.

#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "data/Event.h"
#include "data/List.h"
#include "gui/core/event.h"
#include "gui/itemviews/tablemodels.h"
#include "kestrel/books/CellLook.h"
#include "kestrel/books/core/BookingsEditor.h"

namespace kestrel {

// What a table gives its view: rows of text cells with their colours, the sort by a column
// number, and the events of its rows. Tables whose rows are removed one by one tell that too.
template <class Table>
concept ViewedTable = requires(Table& table, const Table& shown, int index, data::SortOrder order,
                               std::function<void()> told, std::function<void(int)> toldRow) {
    { shown.RowCount() } -> std::convertible_to<int>;
    { shown.Text(index, index) } -> std::convertible_to<std::string>;
    { shown.Colours(index, index) } -> std::same_as<CellColours>;
    { shown.ColumnSortable(index) } -> std::same_as<bool>;
    table.Sort(index, order);
    { shown.SortedColumn() } -> std::convertible_to<int>;
    { shown.SortOrder() } -> std::same_as<data::SortOrder>;
    { table.SubscribeRowsReset(told) } -> std::same_as<data::Subscription>;
    { table.SubscribeRowInserted(toldRow) } -> std::same_as<data::Subscription>;
    { table.SubscribeRowChanged(toldRow) } -> std::same_as<data::Subscription>;
    { table.SubscribeSorted(told) } -> std::same_as<data::Subscription>;
};

template <ViewedTable Table>
class TableViewModel final : public gui::TableModelBase,
                             public gui::Sorter,
                             public gui::CellStyler {
  public:
    explicit TableViewModel(Table& table) : table_(&table) {
        follow_.push_back(table.SubscribeRowsReset([this] { PublishRowsReset(); }));
        follow_.push_back(
            table.SubscribeRowInserted([this](int row) { PublishRowsInserted(row, row); }));
        if constexpr (requires { table.SubscribeRowRemoved(std::function<void(int)>()); }) {
            follow_.push_back(
                table.SubscribeRowRemoved([this](int row) { PublishRowsRemoved(row, row); }));
        }
        follow_.push_back(table.SubscribeRowChanged([this](int row) { PublishRowChanged(row); }));
        follow_.push_back(table.SubscribeSorted([this] { sortChanged_.Publish(); }));
    }

    int RowCount() const override { return table_ ? table_->RowCount() : 0; }
    data::Value Value(int row, int column) const override {
        if (row < 0 || row >= RowCount()) return {};
        return table_->Text(row, column);
    }
    void StyleCell(gui::CellStyle& style) override {
        if (!table_ || style.Row() < 0 || style.Col() < 0) return;
        ApplyCellColours(table_->Colours(style.Row(), style.Col()), style);
    }

    bool ColumnSortable(int column) const override {
        return table_ && table_->ColumnSortable(column);
    }
    data::Status Sort(int column, data::SortOrder order) override {
        if (ColumnSortable(column)) table_->Sort(column, order);
        return {};
    }
    gui::Event& SortChanged() override { return sortChanged_.Event(); }
    data::SortOrder SortOrder() const override {
        return table_ ? table_->SortOrder() : data::SortAscending;
    }
    int SortedColumn() const override { return table_ ? table_->SortedColumn() : 0; }

    // The screen is going: nothing of the table is reached any more.
    void Detach() {
        follow_.clear();
        table_ = nullptr;
    }

  private:
    Table* table_;
    gui::EventPublisher sortChanged_;
    std::vector<data::Subscription> follow_;
};

}  // namespace kestrel
