/*
 * Carries a table's layout to and from its stored text. When saving, RecordLayout merges the live
 * columns into the existing record, stamped with the date from LayoutDate, and EncodeLayout turns
 * the record into JSON. When restoring, DecodeLayout reads the text back, KeptColumnStates drops
 * entries that have expired, and the Restored functions each settle one aspect: visibility, order
 * and sort column. Columns are matched by name throughout, because their indexes may differ
 * between runs.
 */
#include "gui/itemviews/core/savedlayout.h"

#include <algorithm>
#include <charconv>

#include "data/Json.h"
#include "data/TimeHelpers.h"

namespace gui {

namespace {

bool Contains(std::span<const std::string> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// "YYYY-MM-DD" as midnight UTC of that day; nothing when it is no such date.
std::optional<data::Time> ParseLayoutDate(std::string_view text) {
    // Year, month and day are read in turn, with a dash required before the second and the third.
    int parts[3] = {0, 0, 0};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at == end || *at != '-') return std::nullopt;
            ++at;
        }
        const char* start = at;
        auto [next, ec] = std::from_chars(at, end, parts[i]);
        // The length check insists on four digits for the year and two for the others, so
        // "2026-1-05" is rejected although its numbers could be read.
        if (ec != std::errc() || next - start != (i == 0 ? 4 : 2)) return std::nullopt;
        at = next;
    }
    if (at != end) return std::nullopt;
    const auto [year, month, day] = parts;
    // The month is checked first, so DaysInMonth is asked only about months from 1 to 12. It then
    // rejects days such as February 30.
    if (month < 1 || month > 12 || day < 1 || day > data::DaysInMonth(year, month))
        return std::nullopt;
    return data::Time::Date(year, month, day, 0, 0, 0, 0, data::Time::Zone::UTC);
}

}  // namespace

std::string LayoutDate(const data::Time& now) {
    return data::DateYYMMDD(now.InLocal());
}

// The record passed in should be the one from the last save, not an empty one: entries for columns
// that are gone survive only by already being in it.
void RecordLayout(tableViewState& state, std::span<const ColumnLayout> columns, int sortColumn,
                  data::SortOrder order, std::vector<std::string> displayOrder,
                  std::string_view today) {
    state.SortColumnName = sortColumn >= 0 && sortColumn < static_cast<int>(columns.size())
                               ? columns[sortColumn].name
                               : std::string();
    state.SortOrder = order;
    for (const ColumnLayout& column : columns) {
        auto entry = std::ranges::find(state.Columns, column.name, &tableViewColumnState::Name);
        if (entry == state.Columns.end()) {
            state.Columns.emplace_back();
            // Appending may move the vector's storage and invalidate iterators, so the new entry
            // is looked up from the end again.
            entry = state.Columns.end() - 1;
        }
        *entry = {column.name,    column.titleOverride, column.width,
                  column.visible, column.frozen,        std::string(today)};
    }
    state.ColumnDisplayOrder = std::move(displayOrder);
}

data::Result<std::string> EncodeLayout(const tableViewState& state) {
    return data::ToCompactJson(state);
}

data::Status DecodeLayout(std::string_view text, tableViewState& state) {
    // Reading goes into a copy, so a text that fails halfway can't leave the record partly
    // overwritten.
    tableViewState decoded = state;
    if (auto read = data::FromJson(text, decoded); !read) return read;
    state = std::move(decoded);
    return {};
}

std::vector<tableViewColumnState> KeptColumnStates(std::span<const tableViewColumnState> entries,
                                                   std::span<const std::string> currentNames,
                                                   const data::Time& now) {
    std::vector<tableViewColumnState> kept;
    // Each entry is copied because its date may be cleared and the input is read-only.
    for (tableViewColumnState entry : entries) {
        if (!entry.LastSeenDate.empty()) {
            const std::optional<data::Time> seen = ParseLayoutDate(entry.LastSeenDate);
            if (!seen) {
                // An entry without a date skips the age check, so it can't expire until a save
                // stamps it again.
                entry.LastSeenDate.clear();
            } else if (!Contains(currentNames, entry.Name) &&
                       seen->Add(kColumnStateLifetime) < now) {
                continue;
            }
        }
        kept.push_back(std::move(entry));
    }
    return kept;
}

bool RestoredVisible(bool visibleNow, bool inDisplayOrder, bool storedVisible) {
    return visibleNow && (inDisplayOrder || storedVisible);
}

// The parts are handled one after the other with the same steps, and names belonging to the other
// part simply find no match. With a and c normal, b frozen and the stored order c, b, a, the
// frozen array is 0 and the normal array is 1, 0.
OrderArrays RestoredOrderArrays(std::span<const ColumnLayout> visible,
                                std::span<const std::string> storedOrder) {
    OrderArrays arrays;
    for (const bool frozen : {true, false}) {
        std::vector<int>& order = frozen ? arrays.frozen : arrays.normal;
        // The part's columns by sub-item index, in list order.
        std::vector<const ColumnLayout*> part;
        for (const ColumnLayout& column : visible)
            if (column.frozen == frozen) part.push_back(&column);
        // Guards against names stored twice: a sub-item appearing twice would make the array no
        // permutation of the part's columns.
        std::vector<bool> placed(part.size());
        const auto place = [&](size_t subItem) {
            if (placed[subItem]) return;
            placed[subItem] = true;
            order.push_back(static_cast<int>(subItem));
        };
        for (const std::string& name : storedOrder)
            for (size_t i = 0; i < part.size(); ++i)
                if (part[i]->name == name) {
                    place(i);
                    break;
                }
        // Columns the stored names didn't reach, such as ones added since the save, are placed at
        // the end. For those already placed this does nothing.
        for (size_t i = 0; i < part.size(); ++i)
            place(i);
    }
    return arrays;
}

std::optional<int> RestoredSortColumn(std::span<const ColumnLayout> columns,
                                      std::string_view storedName) {
    const auto visible = std::ranges::count(columns, true, &ColumnLayout::visible);
    const auto found = std::ranges::find(columns, storedName, &ColumnLayout::name);
    if (found == columns.end()) return std::nullopt;
    const int position = static_cast<int>(found - columns.begin());
    if (position >= visible) return std::nullopt;
    return position;
}

}  // namespace gui
