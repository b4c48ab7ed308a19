/*
 * Works out row indexes after a model change or a selection request from the arguments alone. A
 * current row of -1 means none and passes through insertions and removals unchanged.
 */
#include "gui/itemviews/core/rowevents.h"

#include <algorithm>

namespace gui {

int CurrentRowAfterRowsInserted(int current, int from, int to) {
    return current >= 0 && current >= from ? current + (to - from + 1) : current;
}

int CurrentRowAfterRowsRemoved(int current, int from, int to) {
    if (current < from) return current;
    if (current <= to) return -1;
    return current - (to - from + 1);
}

std::vector<int> SelectedIndexesAfterRequest(std::span<const int> requested, int selectedCount) {
    // A single -1 anywhere in the request selects every row, and the other entries are then
    // ignored.
    if (std::ranges::find(requested, -1) == requested.end())
        return {requested.begin(), requested.end()};
    std::vector<int> all(std::max(selectedCount, 0));
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        all[i] = i;
    return all;
}

}  // namespace gui
