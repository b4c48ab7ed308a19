/*
 * Serves table cells from lists of pointers to entries and values that live elsewhere. The entry
 * rows are a snapshot: they start empty, are filled by the first Show or ResetRows, and follow
 * later changes to the diary only after another reset.
 */
#include "kestrel/diary/DiaryTableModels.h"

#include <algorithm>

#include "kestrel/diary/core/DiaryCells.h"

namespace kestrel {

data::Value DiaryEntryTableModel::Value(int row, int col) const {
    const DiaryEntry* entry = EntryAt(row);
    if (!entry) return {};
    switch (col) {
        case 0:
            // `diary_` needs no check here, because rows exist only once ResetRows has found a
            // diary.
            return data::Value(EntryWhenText(*entry, filter_, diary_->Option));
        case 1:
            return data::Value(entry->Where);
        case 2:
            return data::Value(EntryWhatText(*entry));
        default:
            return {};
    }
}

DiaryEntry* DiaryEntryTableModel::EntryAt(int row) const {
    return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

int DiaryEntryTableModel::RowOf(const DiaryEntry* entry) const {
    const auto found = std::find(rows_.begin(), rows_.end(), entry);
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

// The filter is kept by pointer and read again for each "When" cell, so it must stay alive until
// another replaces it.
void DiaryEntryTableModel::Show(const DiaryFilter* filter) {
    filter_ = filter;
    ResetRows();
}

void DiaryEntryTableModel::ResetRows() {
    if (!diary_) return;
    rows_ = FilterEntries(*diary_, filter_);
    PublishRowsReset();
}

data::Value DiaryValueTableModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount()) return {};
    const DiaryValue& value = *values_[static_cast<std::size_t>(row)];
    switch (col) {
        case 0:
            return data::Value(value.CID);
        case 1:
            return data::Value(value.What());
        default:
            return {};
    }
}

}  // namespace kestrel
