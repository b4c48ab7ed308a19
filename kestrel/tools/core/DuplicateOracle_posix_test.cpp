#include <gtest/gtest.h>

#include <string>

#include "data/DirTestFolder.h"
#include "kestrel/tools/core/duplicate_oracle_test.h"

namespace kestrel {
namespace {

// On 20,000 files the finder's groups are jdupes's: twins in groups of two to four, 500 pairs
// that differ only between the head and tail samples, pairs that differ in their last byte or
// their first, hard links (of which either side keeps one name) and empty files (never paired).
TEST(DuplicateOracle, GroupsOfTwentyThousandFilesEqualJdupesGroups) {
    const data::testing_support::TempFolder temp;
    testing::DuplicateTreeMaker(temp, {}).Make();
    const testing::FirstNames names(temp.text);

    const testing::PathGroups ours = testing::FinderGroups(temp.text, names);
    const testing::PathGroups theirs = testing::JdupesGroups(temp.text, names);
    ASSERT_EQ(theirs.size(), 2000u) << "jdupes missing or the tree not as made";
    EXPECT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs);
    for (const auto& group : ours)
        EXPECT_GE(group.size(), 2u) << *group.begin() << " paired with a name of itself";
}

}  // namespace
}  // namespace kestrel
