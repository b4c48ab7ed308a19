#pragma once
// The models of the Diary tab's two tables: the entries of the period selected in the tree (all
// entries without one) and the values, a list nothing fills yet. GUI thread only.

#include <vector>

#include "gui/itemviews/tablemodels.h"
#include "kestrel/diary/core/Diary.h"
#include "kestrel/diary/core/DiaryFilter.h"

namespace kestrel {

class DiaryEntryTableModel : public gui::TableModelBase {
  public:
    // `diary` may be null: no rows then.
    explicit DiaryEntryTableModel(Diary* diary) : diary_(diary) {}

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    // "When", "Where", "What"; an empty cell outside the rows and columns.
    data::Value Value(int row, int col) const override;

    // The entry of a row; null outside the rows.
    DiaryEntry* EntryAt(int row) const;
    // The row of an entry; -1 when it is not shown.
    int RowOf(const DiaryEntry* entry) const;
    const DiaryFilter* Filter() const { return filter_; }

    // Shows the entries that pass the filter (null: all of them).
    void Show(const DiaryFilter* filter);
    // Reads the rows again and tells the views.
    void ResetRows();

  private:
    Diary* diary_;
    const DiaryFilter* filter_ = nullptr;
    std::vector<DiaryEntry*> rows_;
};

class DiaryValueTableModel : public gui::TableModelBase {
  public:
    int RowCount() const override { return static_cast<int>(values_.size()); }
    // "With" (the CID), "Value" (What of the value).
    data::Value Value(int row, int col) const override;

  private:
    std::vector<const DiaryValue*> values_;
};

}  // namespace kestrel
