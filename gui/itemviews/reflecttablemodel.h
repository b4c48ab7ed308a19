#pragma once
// Reflection table models: a table view handed a list of records (or of pointers to records), or
// a data source that hands out such a list, shows it through a model whose cells are read at
// each column's member path (data/MemberPath.h), resolved once per column. Sorting reorders the
// list in its own storage, so the caller's list is sorted too. A list of maps from text to values
// is shown by the map table model.
//
//     auto rows = std::make_shared<std::vector<Booking>>(...);
//     table->SetModel(rows);                  // the columns' names are the member paths
//
// A list that changes is kept in a data source derived from ReflectTableModelBase (or
// SortedReflectTableModelBase, whose Sort sorts the shown list), which publishes its changes;
// insertions and removals reach the view as a reset.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/Error.h"
#include "data/MemberPath.h"
#include "data/Value.h"
#include "gui/core/reflectmodels.h"
#include "gui/itemviews/core/sortpermutation.h"
#include "gui/itemviews/tablemodels.h"

namespace gui {

// The rows of a list that a reflection table model shows.
class RecordRows {
  public:
    using CellReader = std::function<data::Result<data::Value>(int row)>;

    virtual ~RecordRows() = default;
    virtual int Len() const = 0;
    // Whether the row's element is a null pointer.
    virtual bool IsNull(int row) const = 0;
    // The element itself (a copy of the record, or the pointer the list holds).
    virtual PropertyValue At(int row) const = 0;
    // The reader of one member path over the rows, the path resolved here once.
    virtual CellReader Reader(std::string_view path) const = 0;
    // Swaps two elements in the list's own storage.
    virtual void Swap(int a, int b) = 0;
};

template <RecordItem E>
class RecordRowsOf final : public RecordRows {
  public:
    explicit RecordRowsOf(std::shared_ptr<std::vector<E>> items) : items_(std::move(items)) {}
    int Len() const override { return static_cast<int>(items_->size()); }
    bool IsNull(int row) const override {
        if constexpr (data::Record<E>) {
            return false;
        } else {
            return !static_cast<bool>((*items_)[row]);
        }
    }
    PropertyValue At(int row) const override { return items_->at(row); }
    CellReader Reader(std::string_view path) const override {
        return [items = items_, read = data::CompilePath<E>(path)](int row) {
            return read((*items)[row]);
        };
    }
    void Swap(int a, int b) override {
        using std::swap;
        swap((*items_)[a], (*items_)[b]);
    }

  private:
    std::shared_ptr<std::vector<E>> items_;
};

// A changing list that a reflection table model shows: it hands out its rows, publishes its
// changes, and takes the function through which the model gives the cells' values.
class ReflectTableModel {
  public:
    virtual ~ReflectTableModel() = default;
    virtual std::shared_ptr<RecordRows> Items() = 0;
    virtual IntEvent& RowChanged() = 0;
    virtual IntRangeEvent& RowsInserted() = 0;
    virtual IntRangeEvent& RowsRemoved() = 0;
    virtual gui::Event& RowsReset() = 0;
    // Installed by the model that shows this one; null when it lets go.
    virtual void setValueFunc(std::function<data::Value(int row, int col)> value) = 0;
};

// A data source whose Sort the reflection table model carries out on the shown list.
class interceptedSorter {
  public:
    virtual ~interceptedSorter() = default;
    // Installed by the model that shows this one; null when it lets go.
    virtual void setSortFunc(std::function<data::Status(int col, data::SortOrder order)> sort) = 0;
    virtual SorterBase& sorterBase() = 0;
};

// A ReflectTableModel over a vector of records (or of pointers to records). Change the records
// through Records(), then publish the change.
template <RecordItem E>
class ReflectTableModelBase : public ReflectTableModel {
  public:
    std::vector<E>& Records() { return *records_; }
    const std::vector<E>& Records() const { return *records_; }
    std::shared_ptr<RecordRows> Items() override {
        return std::make_shared<RecordRowsOf<E>>(records_);
    }
    // The cell as the model that shows this one reads it (null while none does).
    data::Value Value(int row, int col) const { return value_ ? value_(row, col) : data::Value(); }

    IntEvent& RowChanged() override { return events_.RowChanged(); }
    IntRangeEvent& RowsInserted() override { return events_.RowsInserted(); }
    IntRangeEvent& RowsRemoved() override { return events_.RowsRemoved(); }
    gui::Event& RowsReset() override { return events_.RowsReset(); }
    void setValueFunc(std::function<data::Value(int, int)> value) override {
        value_ = std::move(value);
    }
    bool HasHandlers() { return events_.HasHandlers() || value_; }

    void PublishRowChanged(int row) { events_.PublishRowChanged(row); }
    void PublishRowsInserted(int from, int to) { events_.PublishRowsInserted(from, to); }
    void PublishRowsRemoved(int from, int to) { events_.PublishRowsRemoved(from, to); }
    void PublishRowsReset() { events_.PublishRowsReset(); }

  private:
    std::shared_ptr<std::vector<E>> records_ = std::make_shared<std::vector<E>>();
    std::function<data::Value(int, int)> value_;
    TableModelEvents events_;
};

// The same with a sort state; Sort sorts the shown list once a model shows this one.
template <RecordItem E>
class SortedReflectTableModelBase : public ReflectTableModelBase<E>,
                                    public SorterBase,
                                    public interceptedSorter {
  public:
    data::Status Sort(int col, data::SortOrder order) override {
        if (sort_) return sort_(col, order);
        return SorterBase::Sort(col, order);
    }
    void setSortFunc(std::function<data::Status(int, data::SortOrder)> sort) override {
        sort_ = std::move(sort);
    }
    SorterBase& sorterBase() override { return *this; }

  private:
    std::function<data::Status(int, data::SortOrder)> sort_;
};

// One row of a map table.
using ValueMap = std::map<std::string, data::Value>;

// What a caller hands to a table view as its model: a table model, a data source with its own
// list, a list of records or of pointers to records (shared: sorting reorders it), a list of maps,
// or anything else (Other), which no model is made of.
class TableSource {
  public:
    TableSource() = default;
    TableSource(std::nullptr_t) {}
    template <class M>
    requires(std::is_base_of_v<TableModel, M> || std::is_base_of_v<ReflectTableModel, M>)
        TableSource(std::shared_ptr<M> model) {
        if constexpr (std::is_base_of_v<TableModel, M>) model_ = model;
        if constexpr (std::is_base_of_v<ReflectTableModel, M>) reflect_ = model;
        object_ = model;
    }
    template <RecordItem E>
    TableSource(std::shared_ptr<std::vector<E>> records)
        : rows_(std::make_shared<RecordRowsOf<E>>(records)), object_(records) {}
    TableSource(std::shared_ptr<std::vector<std::shared_ptr<ValueMap>>> maps)
        : maps_(maps), object_(maps) {}
    static TableSource Other(PropertyValue value) {
        TableSource source;
        source.other_ = std::move(value);
        return source;
    }

    bool IsNull() const { return !object_ && !other_.has_value(); }
    const std::shared_ptr<TableModel>& AsTableModel() const { return model_; }
    const std::shared_ptr<ReflectTableModel>& AsReflectTableModel() const { return reflect_; }
    const std::shared_ptr<RecordRows>& Rows() const { return rows_; }
    const std::shared_ptr<std::vector<std::shared_ptr<ValueMap>>>& Maps() const { return maps_; }
    // What the caller handed over, for the optional interfaces it may implement.
    const std::shared_ptr<void>& Object() const { return object_; }
    template <class I>
    I* As() const {
        if (model_) return dynamic_cast<I*>(model_.get());
        if (reflect_) return dynamic_cast<I*>(reflect_.get());
        return nullptr;
    }
    bool operator==(const TableSource& other) const {
        return object_ == other.object_ && !other_.has_value() && !other.other_.has_value();
    }

  private:
    std::shared_ptr<TableModel> model_;
    std::shared_ptr<ReflectTableModel> reflect_;
    std::shared_ptr<RecordRows> rows_;
    std::shared_ptr<std::vector<std::shared_ptr<ValueMap>>> maps_;
    std::shared_ptr<void> object_;
    PropertyValue other_;
};

// Toolkit-internal: how a view configures the model it made.
class dataMembersSetter {
  public:
    virtual ~dataMembersSetter() = default;
    virtual void setDataMembers(std::vector<std::string> members) = 0;
};
class lessFuncsSetter {
  public:
    virtual ~lessFuncsSetter() = default;
    // One per column; an entry may be null.
    virtual void setLessFuncs(std::vector<RowLess> less) = 0;
};
// The element at a row of the list a reflection model shows.
class currentItemer {
  public:
    virtual ~currentItemer() = default;
    virtual PropertyValue itemAt(int row) const = 0;
};

// "dataSource must be a list of records or of pointers to records, or a
// ReflectTableModel."
data::Error ErrInvalidTableDataSource();
// "dataSource must be a list of maps of names to values"
data::Error ErrInvalidMapDataSource();

// Wraps a list of records or a ReflectTableModel in a reflection table model (also a
// dataMembersSetter, lessFuncsSetter and ItemChecker; an ImageProvider when the data source is
// one; a Sorter when the data source is one or the model sorts by itself). Anything else fails
// with ErrInvalidTableDataSource. The model lets go of the data source (handlers, value and sort
// functions) when it is destroyed.
data::Result<std::shared_ptr<TableModel>> newReflectTableModel(const TableSource& dataSource);
// Wraps a list of maps in a table model (a Sorter and dataMembersSetter); anything else fails
// with ErrInvalidMapDataSource.
data::Result<std::shared_ptr<TableModel>> newMapTableModel(const TableSource& dataSource);

}  // namespace gui
