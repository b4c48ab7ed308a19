#pragma once
// Sorting a table's rows where they are kept: the rows' order is found as a stable sort of their
// indexes, then applied to the caller's storage by swaps, so the caller's own list ends up sorted.

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "data/Value.h"

namespace gui {

// Whether row i goes before row j.
using RowLess = std::function<bool(int i, int j)>;

// The order of `count` rows by `less`, rows it calls equal keeping their order: entry k is the
// index of the row that goes to place k.
std::vector<int> StableSortPermutation(int count, const RowLess& less);

// `less` for the given order. Descending calls it with its arguments swapped, which orders the
// rows the other way round and leaves rows it calls equal in their order.
RowLess OrderedLess(RowLess less, data::SortOrder order);

// The rows ordered by a value of each (data::less in the given order), stably.
std::vector<int> StableSortPermutationByValue(int count,
                                              const std::function<data::Value(int row)>& value,
                                              data::SortOrder order);

// Moves the rows into the order of `permutation` (as StableSortPermutation gives it) with
// swap(a, b) calls on the storage.
void ApplyPermutation(std::span<const int> permutation, const std::function<void(int, int)>& swap);

template <class T>
void ApplyPermutation(std::vector<T>& items, std::span<const int> permutation) {
    ApplyPermutation(permutation, [&items](int a, int b) {
        using std::swap;
        swap(items[a], items[b]);
    });
}

}  // namespace gui
