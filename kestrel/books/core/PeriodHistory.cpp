/*
 * Lays the stored balances of linked periods out as a table. View finds the periods, rebuilds the
 * columns if a method was picked or the period IDs differ, and fills the rows anew. Value and
 * Colours then answer per cell through Amount, which turns a column number into a period and a
 * part of its balance line. The cells are copies of the balance lines, so reading them does not
 * touch the periods again. After SetMethod, View has to run before cells are read, because Amount
 * follows the new method at once.
 */
#include "kestrel/books/core/PeriodHistory.h"

#include <algorithm>
#include <map>
#include <utility>

#include "data/Lists.h"
#include "data/Strings.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

constexpr int kFixedColumns = 2;  // ID and Title
// The order is shared by kGroup, which names the columns, and Part, which reads them. Diff has to
// stay last, as Colours finds it by that position.
constexpr int kGroupColumns = 5;  // Debit, Credit, Start, End, Diff

bool GroupsPerPeriod(int method) {
    return method == HVM_SinglePeriod || method == HVM_All;
}

// The period whose PrevID names this one: the first such in its books' order.
const Period* NextPeriod(const Period& period) {
    // Successors are searched in the period's books, so a period without books ends the chain.
    if (!period.books) return nullptr;
    for (const auto& candidate : period.books->Periods) {
        if (candidate && candidate->PrevID == period.ID) return candidate.get();
    }
    return nullptr;
}

// Of a balance line: 0 Debit, 1 Credit, 2 Start, 3 End, 4 End - Start.
double Part(const BalancePost& post, int part) {
    switch (part) {
        case 0:
            return post.Debit;
        case 1:
            return post.Credit;
        case 2:
            return post.Start;
        case 3:
            return post.End;
        default:
            return post.End - post.Start;
    }
}

}  // namespace

const std::vector<HistoryMenuEntry>& HistoryMenuEntries() {
    // Diff stands before Start here but after End in the numbering of the methods, so a position
    // in the menu is not a method; take it from the entry.
    static const std::vector<HistoryMenuEntry> entries{{"Hide all", HVM_Off},
                                                       {"View debit (+)", HVM_Debit},
                                                       {"View credit (-)", HVM_Credit},
                                                       {"View diff (+-)", HVM_Diff},
                                                       {"View start", HVM_Start},
                                                       {"View end", HVM_End},
                                                       {"View single", HVM_SinglePeriod},
                                                       {"View all", HVM_All}};
    return entries;
}

void PeriodHistory::SetMethod(int method) {
    method_ = std::clamp(method, static_cast<int>(HVM_Off), static_cast<int>(HVM_All));
    // Set even if the method is the same as before, so picking it again rebuilds the columns.
    redraw_ = true;
}

std::vector<const Period*> PeriodHistory::Chain(const Period& selected) {
    const Period* first = &selected;
    // The bound also ends the walk when the PrevIDs form a loop and there is no oldest period to
    // reach.
    for (int step = 0; step < kMaxHistoryStepsBack; ++step) {
        const Period* prev = first->Prev();
        if (!prev) break;
        first = prev;
    }
    std::vector<const Period*> chain;
    data::Strings ids;
    for (const Period* period = first; period; period = NextPeriod(*period)) {
        if (std::find(ids.begin(), ids.end(), period->ID) != ids.end()) {
            // A loop runs through PrevIDs, so the periods have books, which warn.
            if (!loopWarned_ && period->books) {
                loopWarned_ = true;
                // With unique IDs and one PrevID per period, the walk forward can only return to
                // where it began. Repeating the first ID therefore closes the loop in the text, as
                // in C -> A -> B -> C.
                ids.push_back(ids.front());
                period->books->Questions().Note(
                    "!Endless loop of periods detected (please resolve this now)\r\n" +
                    ids.Join(" -> "));
            }
            break;
        }
        // The size before the push is the index this period is about to get.
        if (period->ID == selectedID_) selectedIndex_ = static_cast<int>(chain.size());
        chain.push_back(period);
        ids.push_back(period->ID);
    }
    return chain;
}

bool PeriodHistory::View(const Period* selected) {
    // Cleared before the early return, so a View that shows nothing does not report the columns of
    // an earlier one.
    columnsRebuilt_ = false;
    if (!Shown() || !selected) return false;
    // Has to be set before Chain, which compares against it to find the selected index.
    selectedID_ = selected->ID;
    if (method_ == HVM_SinglePeriod) {
        periods_ = {selected};
        selectedIndex_ = 0;
    } else {
        periods_ = Chain(*selected);
    }
    std::vector<std::string> ids;
    for (const Period* period : periods_)
        ids.push_back(period->ID);
    if (redraw_ || ids != periodIDs_) {
        redraw_ = false;
        BuildColumns(ids);
    }
    // Runs even when the columns stay, since the balances may have changed under the same IDs.
    BuildRows();
    return true;
}

void PeriodHistory::BuildColumns(const std::vector<std::string>& ids) {
    columnsRebuilt_ = true;
    periodIDs_ = ids;
    const bool frozen = ids.size() > 1;
    columns_ = {{.title = "ID", .width = 50, .frozen = frozen},
                {.title = "Title", .width = 150, .frozen = frozen}};
    // Indexed by the method itself, so the methods from Off to Diff have to count up from 0 in
    // this order; the empty text stands for Off.
    static const std::vector<std::string> kSingle{"",      "Debit (+)", "Credit (-)",
                                                  "Start", "End",       "Diff"};
    static const std::vector<std::string> kGroup{"Debit (+)", "Credit (-)", "Start", "End", "Diff"};
    // Three periods give 2 + 3 * 5 = 17 columns in groups, or 2 + 3 = 5 with one column each.
    for (const std::string& id : ids) {
        const std::vector<std::string> names =
            GroupsPerPeriod(method_) ? kGroup : std::vector<std::string>{kSingle[method_]};
        for (const std::string& name : names)
            columns_.push_back({.title = id + " " + name, .width = 100, .right = true});
    }
}

void PeriodHistory::BuildRows() {
    std::map<std::string, std::size_t> rowOf;
    rows_.clear();
    for (const Period* period : periods_) {
        for (const BalancePost& post : period->Balance.Posts) {
            // Totals get no row, and the first period that has a post creates its row.
            if (post.isTotal || rowOf.contains(post.ID)) continue;
            const Post* chartPost = period->books ? period->books->PostByID(post.ID) : nullptr;
            rowOf.emplace(post.ID, rows_.size());
            rows_.push_back({.id = post.ID, .title = chartPost ? chartPost->Title : "?"});
        }
    }
    std::stable_sort(rows_.begin(), rows_.end(), [](const HistoryRow& a, const HistoryRow& b) {
        return data::StringLT(a.id, b.id);
    });
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        // Sorting moved the rows, so the map has to learn their new places before the cells are
        // filled through it.
        rowOf[rows_[k].id] = k;
        // One zeroed cell per period, so a row can be indexed by any period even if that balance
        // lacks the post.
        rows_[k].periods.assign(periods_.size(), BalancePost{});
    }
    for (std::size_t p = 0; p < periods_.size(); ++p) {
        for (const BalancePost& post : periods_[p]->Balance.Posts) {
            if (post.isTotal) continue;
            // The lookup cannot fail, because the first pass made a row for the same posts.
            BalancePost& cell = rows_[rowOf.at(post.ID)].periods[p];
            cell = post;
        }
    }
}

std::optional<double> PeriodHistory::Amount(int row, int column) const {
    if (!Shown() || row < 0 || row >= RowCount() || column < kFixedColumns) return std::nullopt;
    const int i = column - kFixedColumns;
    const std::vector<BalancePost>& periods = rows_[row].periods;
    const bool grouped = GroupsPerPeriod(method_);
    // With five columns per period, column 8 gives i = 6: period 6 / 5 = 1, part 6 % 5 = 1, the
    // credit of the second period. With one column per period i is the period itself and the
    // method gives the part.
    const std::size_t position = grouped ? i / kGroupColumns : i;
    if (position >= periods.size()) return std::nullopt;
    return Part(periods[position], grouped ? i % kGroupColumns : method_ - HVM_Debit);
}

data::Value PeriodHistory::Value(int row, int column) const {
    if (!Shown() || row < 0 || row >= RowCount() || column < 0) return {};
    if (column == 0) return rows_[row].id;
    if (column == 1) return rows_[row].title;
    if (const std::optional<double> amount = Amount(row, column)) return *amount;
    return {};
}

HistoryCellColours PeriodHistory::Colours(int row, int column) const {
    HistoryCellColours colours;
    const std::optional<double> amount = Amount(row, column);
    // The ID and title columns have no amount and so keep the view's colours. A zero amount gets
    // no text colour either.
    if (!amount) return colours;
    if (*amount < 0) colours.text = palette::red;
    if (*amount > 0) colours.text = palette::blue;
    const int i = column - kFixedColumns;
    if (!GroupsPerPeriod(method_)) {
        if (i == selectedIndex_) colours.background = palette::lyellow;
    } else if (i % kGroupColumns == kGroupColumns - 1) {
        colours.background =
            i / kGroupColumns == selectedIndex_ ? palette::lyellow : palette::vlgray;
    }
    return colours;
}

}  // namespace kestrel
