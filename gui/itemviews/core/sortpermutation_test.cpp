// Stable sorts of row indexes applied to the caller's storage, and the descending order of a
// column's less function.

#include "gui/itemviews/core/sortpermutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace gui {
namespace {

struct Row {
    std::string name;
    int key = 0;
    bool operator==(const Row&) const = default;
};

std::vector<std::string> Names(const std::vector<Row>& rows) {
    std::vector<std::string> names;
    for (const Row& row : rows)
        names.push_back(row.name);
    return names;
}

const std::vector<Row> kRows = {{"a", 2}, {"b", 1}, {"c", 2}, {"d", 0}, {"e", 1}};

TEST(SortPermutation, AscendingKeepsEqualRowsInOrder) {
    std::vector<Row> rows = kRows;
    const auto order =
        StableSortPermutation(5, [&](int i, int j) { return rows[i].key < rows[j].key; });
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 0, 2}));
    ApplyPermutation(rows, order);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
}

TEST(SortPermutation, DescendingSwapsTheArgumentsOfTheLessFunction) {
    // Negating the less function would put equal rows in reverse (and is no ordering); swapped
    // arguments keep them in their order.
    std::vector<Row> rows = kRows;
    const RowLess less = [&](int i, int j) { return rows[i].key < rows[j].key; };
    const auto order = StableSortPermutation(5, OrderedLess(less, data::SortDescending));
    ApplyPermutation(rows, order);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"a", "c", "b", "e", "d"}));
    // Every row i goes before j whenever less(i, j) is false... and equal rows keep their order.
    for (int k = 0; k + 1 < 5; ++k)
        EXPECT_GE(rows[k].key, rows[k + 1].key);
}

TEST(SortPermutation, ByValueOrdersKindsAndDirections) {
    const std::vector<data::Value> values = {data::Value(2.5), data::Value(), data::Value(-1.0),
                                             data::Value(2.5)};
    const auto value = [&](int row) { return values[row]; };
    EXPECT_EQ(StableSortPermutationByValue(4, value, data::SortAscending),
              (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(StableSortPermutationByValue(4, value, data::SortDescending),
              (std::vector<int>{0, 3, 2, 1}));
}

TEST(SortPermutation, ApplyingAnyPermutationGivesItsOrder) {
    std::mt19937 random(7);
    for (int n : {0, 1, 2, 3, 10, 100}) {
        std::vector<int> permutation(n);
        std::iota(permutation.begin(), permutation.end(), 0);
        std::shuffle(permutation.begin(), permutation.end(), random);
        std::vector<int> items(n);
        std::iota(items.begin(), items.end(), 0);
        int swaps = 0;
        ApplyPermutation(permutation, [&](int a, int b) {
            std::swap(items[a], items[b]);
            ++swaps;
        });
        EXPECT_EQ(items, permutation) << n;
        EXPECT_LE(swaps, std::max(n - 1, 0));
    }
}

}  // namespace
}  // namespace gui
