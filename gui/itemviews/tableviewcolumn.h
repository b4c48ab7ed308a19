#pragma once
// The columns of a table view: which model value a column shows (its data member, or its name),
// how the value becomes text, its header title, width (1/96 inch), alignment, whether it is shown
// and whether it is frozen (kept in the left part that does not scroll sideways). The column
// list's order is the column numbering the model sees. Every change to a column bound to a table
// is applied to the table's list views at once; an unbound column's setters only store.

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Error.h"
#include "data/Value.h"
#include "gui/itemviews/core/sortpermutation.h"
#include "gui/layout/geometry.h"

namespace gui {

class TableView;

class TableViewColumn {
  public:
    // Format "%v", shown, 50 wide.
    static std::shared_ptr<TableViewColumn> New() { return std::make_shared<TableViewColumn>(); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& DataMember() const { return dataMember_; }
    void SetDataMember(std::string member) { dataMember_ = std::move(member); }
    // The data member, or the name when it is empty.
    const std::string& DataMemberEffective() const {
        return dataMember_.empty() ? name_ : dataMember_;
    }
    const RowLess& LessFunc() const { return lessFunc_; }
    void SetLessFunc(RowLess less) { lessFunc_ = std::move(less); }
    const std::function<std::string(const data::Value&)>& FormatFunc() const { return formatFunc_; }
    void SetFormatFunc(std::function<std::string(const data::Value&)> f) {
        formatFunc_ = std::move(f);
    }

    Alignment1D Alignment() const { return alignment_; }
    data::Status SetAlignment(Alignment1D alignment);
    const std::string& Format() const { return format_; }
    data::Status SetFormat(std::string format);
    int Precision() const { return precision_; }
    data::Status SetPrecision(int precision);
    const std::string& Title() const { return title_; }
    data::Status SetTitle(std::string title);
    const std::string& TitleOverride() const { return titleOverride_; }
    data::Status SetTitleOverride(std::string title);
    // The first non-empty of the title override, title, data member and name.
    const std::string& TitleEffective() const;
    // The live width of a shown column of a table, else the stored width.
    int Width() const;
    data::Status SetWidth(int width);
    bool Visible() const { return visible_; }
    data::Status SetVisible(bool visible);
    bool Frozen() const { return frozen_; }
    data::Status SetFrozen(bool frozen);

    TableView* Table() const { return tv_; }

  private:
    friend class TableView;
    friend class TableViewColumnList;

    // The list-view column of a bound shown column: made, changed, removed.
    data::Status create();
    data::Status createAt(int subItem);
    data::Status update();
    data::Status destroy();
    data::Status destroyAt(int subItem, int liveWidth);
    data::Status destroyHidden();
    data::Status repaint();
    // The column's sub-item index in its part.
    int indexInListView() const;
    LRESULT sendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const;
    LVCOLUMNW description(std::wstring& text, bool creating) const;
    // Stores a value, applies it, and puts the old one back when applying fails.
    template <class T>
    data::Status change(T& field, T value, data::Status (TableViewColumn::*apply)());

    TableView* tv_ = nullptr;
    std::string name_, dataMember_;
    Alignment1D alignment_ = AlignDefault;
    std::string format_ = "%v";
    int precision_ = 0;
    std::string title_, titleOverride_;
    int width_ = 50;
    RowLess lessFunc_;
    std::function<std::string(const data::Value&)> formatFunc_;
    bool visible_ = true;
    bool frozen_ = false;
};

using TableViewColumnPtr = std::shared_ptr<TableViewColumn>;

class TableViewColumnList {
  public:
    explicit TableViewColumnList(TableView* tv) : tv_(tv) {}
    int Len() const { return static_cast<int>(items_.size()); }
    TableViewColumn& At(int index) const { return *items_.at(index); }
    int Index(const TableViewColumn* column) const;
    bool Contains(const TableViewColumn* column) const { return Index(column) >= 0; }
    data::Status Add(TableViewColumnPtr column) { return Insert(Len(), std::move(column)); }
    // "duplicate insert" for a column bound to a table.
    data::Status Insert(int index, TableViewColumnPtr column);
    data::Status RemoveAt(int index);
    data::Status Remove(const TableViewColumn* column);
    data::Status Clear();
    const std::vector<TableViewColumnPtr>& Items() const { return items_; }

  private:
    friend class TableView;
    TableView* tv_;
    std::vector<TableViewColumnPtr> items_;
};

}  // namespace gui
