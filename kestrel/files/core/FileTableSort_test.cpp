/*
 * Sorts a handful of keys by column and compares the resulting names, then checks the comparison
 * itself for the properties std::stable_sort requires. Both tests draw on the same five keys,
 * which are full of ties and differences in letter case, so a change to one key can shift the
 * expected orders of several columns.
 */
#include "kestrel/files/core/FileTableSort.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrel {
namespace {

std::vector<FileSortKey> Keys() {
    auto at = [](int day) { return data::Time::Date(2024, 1, day); };
    // "a10" and "A2" tell natural order from plain text order, "A2" and "a2" tie as names, and
    // "pdf" and "PDF" tie as types.
    return {
        {"b", "pdf", 300, at(3), "", "Document"},  {"a10", "PDF", 100, at(1), "red", "Document"},
        {"A2", "txt", 100, at(2), "blue", "Text"}, {"c", "pdf", 200, at(1), "red", ""},
        {"a2", "jpg", 300, at(2), "", "Picture"},
    };
}

std::vector<std::string> SortedIDs(FileColumn column, bool ascending) {
    auto keys = Keys();
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return FileKeyBefore(column, ascending, a, b);
    });
    std::vector<std::string> ids;
    for (const auto& key : keys)
        ids.push_back(key.ID);
    return ids;
}

TEST(FileTableSort, EachColumnSortsStably) {
    struct Case {
        FileColumn column;
        bool ascending;
        std::vector<std::string> ids;
    };
    // "A2" stands before "a2" in the input and keeps that place both ascending and descending,
    // because tied rows are not reversed. For Size, the two files of 100 fall back to the name, so
    // "A2" precedes "a10".
    const Case cases[] = {
        {FileColumn::Name, true, {"A2", "a2", "a10", "b", "c"}},
        {FileColumn::Name, false, {"c", "b", "a10", "A2", "a2"}},
        {FileColumn::Type, true, {"a2", "a10", "b", "c", "A2"}},
        {FileColumn::Size, true, {"A2", "a10", "c", "a2", "b"}},
        {FileColumn::Date, true, {"a10", "c", "A2", "a2", "b"}},
        {FileColumn::Label, true, {"a2", "b", "A2", "a10", "c"}},
        {FileColumn::Description, true, {"c", "a10", "b", "a2", "A2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortedIDs(c.column, c.ascending), c.ids)
            << int(c.column) << (c.ascending ? " up" : " down");
}

// Types that differ only in letter case fall back to the name, so the order stays a strict weak
// ordering: no pair is both before and after, and ties are transitive.
TEST(FileTableSort, EveryColumnIsAStrictWeakOrdering) {
    const auto keys = Keys();
    // The numbers 0 to 5 are the values of FileColumn; a further column needs a higher limit here
    // to be covered.
    for (int column = 0; column <= 5; ++column) {
        const auto col = FileColumn(column);
        auto less = [&](const FileSortKey& a, const FileSortKey& b) {
            return FileKeyLess(col, a, b);
        };
        auto tied = [&](const FileSortKey& a, const FileSortKey& b) {
            return !less(a, b) && !less(b, a);
        };
        // Runs through all 125 triples of the five keys, including those that repeat a key.
        for (const auto& a : keys) {
            EXPECT_FALSE(less(a, a));
            for (const auto& b : keys)
                for (const auto& c : keys) {
                    if (less(a, b) && less(b, c)) {
                        EXPECT_TRUE(less(a, c));
                    }
                    if (tied(a, b) && tied(b, c)) {
                        EXPECT_TRUE(tied(a, c)) << column;
                    }
                }
        }
    }
}

}  // namespace
}  // namespace kestrel
