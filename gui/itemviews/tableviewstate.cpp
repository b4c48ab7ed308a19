// The saved layout of a table view: written as compact JSON under the table's window path.

#include <algorithm>

#include "data/ScopeExit.h"
#include "gui/core/application.h"
#include "gui/itemviews/tableview.h"

namespace gui {

// Turns the columns' current layout into text handed to WriteState, and applies stored text back
// to the columns, the two native list views and the model's sort. Both directions share state_:
// saving records the layout into it and encodes it, while restoring decodes into a copy and
// replaces state_ only once decoding has succeeded. hasState_ tells whether state_ holds a layout
// yet. A table without columns saves nothing and reports success; otherwise both directions need a
// settings store.
data::Status TableView::SaveState() {
    if (columns_.Len() == 0) return {};
    if (!hasState_) {
        state_ = {};
        hasState_ = true;
    }
    std::vector<ColumnLayout> columns;
    for (const auto& c : columns_.items_)
        columns.push_back({c->name_, c->titleOverride_, c->Width(), c->visible_, c->frozen_});
    const int visible = visibleColumnCount();
    std::vector<TableViewColumn*> shown = VisibleColumnsInDisplayOrder();
    if (static_cast<int>(shown.size()) != visible) return data::Fail("LVM_GETCOLUMNORDERARRAY");
    std::vector<std::string> order;
    for (TableViewColumn* c : shown)
        order.push_back(c->name_);
    RecordLayout(state_, columns, sortedColumnIndex_, sortOrder_, std::move(order),
                 LayoutDate(data::Now()));
    auto text = EncodeLayout(state_);
    if (!text) return data::Fail(text.error());
    if (!App().Settings()) return data::Fail("the application has no settings store");
    return WriteState(*text);
}

// Missing text counts as success and changes nothing. A column setter that fails ends the restore
// at once, with the columns before it already changed.
data::Status TableView::RestoreState() {
    if (!App().Settings()) return data::Fail("the application has no settings store");
    auto text = ReadState();
    if (!text) return data::Fail(text.error());
    if (text->empty()) return {};
    SetSuspended(true);
    const data::ScopeExit resume([this] { SetSuspended(false); });
    tableViewState state = hasState_ ? state_ : tableViewState{};
    if (auto read = DecodeLayout(*text, state); !read) return read;
    state_ = std::move(state);
    hasState_ = true;

    std::vector<std::string> names;
    for (const auto& c : columns_.items_)
        names.push_back(c->name_);
    state_.Columns = KeptColumnStates(state_.Columns, names, data::Now());
    for (const tableViewColumnState& entry : state_.Columns) {
        auto found = std::ranges::find(names, entry.Name);
        if (found == names.end()) continue;
        // names was filled in the order of columns_.items_, so the offset of the match is also the
        // column's index.
        TableViewColumn& column = *columns_.items_[found - names.begin()];
        if (auto s = column.SetTitleOverride(entry.Title); !s) return s;
        if (auto s = column.SetWidth(entry.Width); !s) return s;
        const bool inOrder = std::ranges::find(state_.ColumnDisplayOrder, entry.Name) !=
                             state_.ColumnDisplayOrder.end();
        if (auto s = column.SetVisible(RestoredVisible(column.visible_, inOrder, entry.Visible));
            !s)
            return s;
        if (auto s = column.SetFrozen(entry.Frozen); !s) return s;
    }

    // Collected only after the setters have run, so that both lists hold the restored visibility
    // and frozen flags from which the order arrays are made.
    std::vector<ColumnLayout> visible, all;
    for (const auto& c : columns_.items_) {
        all.push_back({c->name_, c->titleOverride_, c->width_, c->visible_, c->frozen_});
        if (c->visible_) visible.push_back(all.back());
    }
    const OrderArrays arrays = RestoredOrderArrays(visible, state_.ColumnDisplayOrder);
    // An empty array is not sent, so a side without visible columns does not count as a failure.
    if ((!arrays.frozen.empty() &&
         !::SendMessageW(hwndFrozenLV_, LVM_SETCOLUMNORDERARRAY, arrays.frozen.size(),
                         reinterpret_cast<LPARAM>(arrays.frozen.data()))) ||
        (!arrays.normal.empty() &&
         !::SendMessageW(hwndNormalLV_, LVM_SETCOLUMNORDERARRAY, arrays.normal.size(),
                         reinterpret_cast<LPARAM>(arrays.normal.data())))) {
        return data::Fail("LVM_SETCOLUMNORDERARRAY");
    }

    if (auto sortColumn = RestoredSortColumn(all, state_.SortColumnName)) {
        sortedColumnIndex_ = *sortColumn;
        sortOrder_ = static_cast<data::SortOrder>(state_.SortOrder);
    }
    // If the restored column cannot be sorted, the first one that can takes its place: with index
    // 0 refused and 1 and 2 accepted, 1 is chosen. If none can, the index stays as it was.
    if (auto* sorter = dynamic_cast<Sorter*>(model_.get())) {
        if (!sorter->ColumnSortable(sortedColumnIndex_)) {
            for (int i = 0; i < columns_.Len(); ++i)
                if (sorter->ColumnSortable(i)) {
                    sortedColumnIndex_ = i;
                    break;
                }
        }
        (void)sorter->Sort(sortedColumnIndex_, static_cast<data::SortOrder>(state_.SortOrder));
    }
    return {};
}

}  // namespace gui
