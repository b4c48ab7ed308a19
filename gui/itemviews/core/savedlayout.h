#pragma once
// The layout a table remembers across runs: its sort column and order, the order in which its
// columns are shown and per column the title override, width, visibility and frozen state. It is
// kept as one compact JSON text in the GUI settings file. Columns the program no longer has keep
// their entry for 90 days after a save last saw them, so a column that comes back gets its
// layout back.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/Error.h"
#include "data/Fields.h"
#include "data/Time.h"
#include "data/Value.h"

namespace gui {

struct tableViewColumnState {
    std::string Name;
    std::string Title;  // the title override, empty for none
    int Width = 0;      // 1/96 inch
    bool Visible = false;
    bool Frozen = false;
    std::string LastSeenDate;  // local date of the last save that saw the column: "2006-01-02"

    bool operator==(const tableViewColumnState&) const = default;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Name", &tableViewColumnState::Name),
                          data::Field("Title", &tableViewColumnState::Title),
                          data::Field("Width", &tableViewColumnState::Width),
                          data::Field("Visible", &tableViewColumnState::Visible),
                          data::Field("Frozen", &tableViewColumnState::Frozen),
                          data::Field("LastSeenDate", &tableViewColumnState::LastSeenDate)};
    }
};

struct tableViewState {
    std::string SortColumnName;
    int SortOrder = data::SortAscending;
    std::vector<std::string> ColumnDisplayOrder;  // visible columns as shown, frozen part first
    std::vector<tableViewColumnState> Columns;    // every column seen, gone ones included

    bool operator==(const tableViewState&) const = default;
    static constexpr auto Fields() {
        return std::tuple{data::Field("SortColumnName", &tableViewState::SortColumnName),
                          data::Field("SortOrder", &tableViewState::SortOrder),
                          data::Field("ColumnDisplayOrder", &tableViewState::ColumnDisplayOrder),
                          data::Field("Columns", &tableViewState::Columns)};
    }
};

// A column of the table as it is now.
struct ColumnLayout {
    std::string name;
    std::string titleOverride;
    int width = 0;  // the live width of a shown column, 1/96 inch
    bool visible = true;
    bool frozen = false;
};

// How long the entry of a column that is gone is kept.
inline constexpr data::Duration kColumnStateLifetime = std::chrono::hours(90 * 24);

// The date a save stamps on the entries it renews: the local date of `now`, "YYYY-MM-DD".
std::string LayoutDate(const data::Time& now);

// The saving steps: the sort column's name (empty when `sortColumn` lies outside the columns)
// and order, the display order, and each column's entry, renewed in place or appended; entries
// of columns that are gone are left as they are.
void RecordLayout(tableViewState& state, std::span<const ColumnLayout> columns, int sortColumn,
                  data::SortOrder order, std::vector<std::string> displayOrder,
                  std::string_view today);

// The stored text: compact JSON, keys in declared order.
data::Result<std::string> EncodeLayout(const tableViewState& state);
// Reads a stored text into the record; a text that is no record leaves it unchanged.
data::Status DecodeLayout(std::string_view text, tableViewState& state);

// The entries a restore keeps, in their order: an entry whose date cannot be read loses it and
// stays; one whose column is gone and whose date (midnight UTC) is more than 90 days before `now`
// is dropped.
std::vector<tableViewColumnState> KeptColumnStates(std::span<const tableViewColumnState> entries,
                                                   std::span<const std::string> currentNames,
                                                   const data::Time& now);

// Whether a restored column is shown: only when it is shown now (the program's hidden columns
// stay hidden) and the record shows it or names it in the display order.
bool RestoredVisible(bool visibleNow, bool inDisplayOrder, bool storedVisible);

// The column order arrays of the two parts (sub-item indexes in display order).
struct OrderArrays {
    std::vector<int> frozen, normal;
};
// The order arrays that show the visible columns (`visible`, in list order, with their part) in
// the stored order: each part takes its own columns in the order the stored names give them,
// then its columns the stored order doesn't name, in list order. So a stored order that mixes
// the parts (a column frozen since) still gives each part a permutation of its columns.
OrderArrays RestoredOrderArrays(std::span<const ColumnLayout> visible,
                                std::span<const std::string> storedOrder);

// The sort column after a restore: the position of the column bearing the stored name when that
// position is below the number of visible columns; nothing (the sort column stays) otherwise.
std::optional<int> RestoredSortColumn(std::span<const ColumnLayout> columns,
                                      std::string_view storedName);

}  // namespace gui
