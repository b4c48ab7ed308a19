#include "gui/itemviews/core/sortpermutation.h"

#include <algorithm>
#include <numeric>

namespace gui {

std::vector<int> StableSortPermutation(int count, const RowLess& less) {
    std::vector<int> order(std::max(count, 0));
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&less](int i, int j) { return less(i, j); });
    return order;
}

RowLess OrderedLess(RowLess less, data::SortOrder order) {
    if (order != data::SortDescending) return less;
    return [less = std::move(less)](int i, int j) { return less(j, i); };
}

std::vector<int> StableSortPermutationByValue(int count,
                                              const std::function<data::Value(int row)>& value,
                                              data::SortOrder order) {
    // Each value is read once, not once per comparison.
    std::vector<data::Value> values;
    values.reserve(std::max(count, 0));
    for (int row = 0; row < count; ++row)
        values.push_back(value(row));
    return StableSortPermutation(
        count, [&](int i, int j) { return data::less(values[i], values[j], order); });
}

void ApplyPermutation(std::span<const int> permutation, const std::function<void(int, int)>& swap) {
    // Follow each cycle once: place k takes the row at permutation[k]; `at` tracks where each
    // original row stands now and `row` which original row stands at each place.
    const int n = static_cast<int>(permutation.size());
    std::vector<int> at(n), row(n);
    std::iota(at.begin(), at.end(), 0);
    std::iota(row.begin(), row.end(), 0);
    for (int k = 0; k < n; ++k) {
        const int wanted = permutation[k];
        const int from = at[wanted];
        if (from == k) continue;
        swap(k, from);
        const int displaced = row[k];
        row[from] = displaced;
        at[displaced] = from;
        row[k] = wanted;
        at[wanted] = k;
    }
}

}  // namespace gui
