#pragma once
// The period history: the stored balances of a chain of periods side by side, one row per post
// and one column (or a group of five) per period, from the oldest ancestor of the selected period
// to the last of its successors. The values are the balances each period stored when it was last
// rebuilt; nothing is computed anew. GUI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Value.h"
#include "kestrel/books/core/Balance.h"
#include "kestrel/books/core/Period.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

// The texts of the view methods in menu order, each with its method.
struct HistoryMenuEntry {
    const char* text;
    HistoryViewMethod method;
};
const std::vector<HistoryMenuEntry>& HistoryMenuEntries();

// The most periods walked back from the selected one to find the chain's start.
inline constexpr int kMaxHistoryStepsBack = 1000;

struct HistoryColumn {
    std::string title;
    int width = 100;
    bool right = false;
    bool frozen = false;
};

struct HistoryRow {
    std::string id, title;
    std::vector<BalancePost> periods;  // one per period column; zeros where a balance lacks it
};

// Colours as 0x00BBGGRR; none keeps the view's own.
struct HistoryCellColours {
    std::optional<std::uint32_t> text, background;
};

class PeriodHistory {
  public:
    int Method() const { return method_; }
    // A picked method: the columns are built again at the next View.
    void SetMethod(int method);
    bool Shown() const { return method_ != HVM_Off; }

    // Shows the history of the selected period by the method; false when the table is hidden or
    // there is no period (it then keeps what it shows). A chain that loops is cut at its first
    // repeated period and warned about once in the editor's life.
    bool View(const Period* selected);
    // Whether the last View built the columns again.
    bool ColumnsRebuilt() const { return columnsRebuilt_; }

    const std::vector<std::string>& PeriodIDs() const { return periodIDs_; }
    const std::vector<HistoryColumn>& Columns() const { return columns_; }
    int SelectedIndex() const { return selectedIndex_; }

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<HistoryRow>& Rows() const { return rows_; }
    // The post ID, its title, then the amounts; null outside the rows or while hidden.
    data::Value Value(int row, int column) const;
    HistoryCellColours Colours(int row, int column) const;
    // Empties the rows.
    void ResetRows() { rows_.clear(); }

  private:
    std::vector<const Period*> Chain(const Period& selected);
    void BuildColumns(const std::vector<std::string>& ids);
    void BuildRows();
    std::optional<double> Amount(int row, int column) const;

    int method_ = HVM_Off;
    bool redraw_ = false;
    bool loopWarned_ = false;
    bool columnsRebuilt_ = false;
    std::string selectedID_;
    int selectedIndex_ = -1;
    std::vector<std::string> periodIDs_;
    std::vector<const Period*> periods_;
    std::vector<HistoryColumn> columns_;
    std::vector<HistoryRow> rows_;
};

}  // namespace kestrel
