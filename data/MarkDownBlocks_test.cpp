// The block lines of one name: every search answers as a walk over the lines would, through any
// mix of additions and removals anywhere.

#include "data/MarkDownBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace data::mdtext {
namespace {

// The walk the tree saves: from just below `top` downward until the steps add up to -1.
std::size_t WalkDown(const std::map<std::size_t, int>& lines, std::size_t top) {
    int sum = 0;
    for (auto it = lines.lower_bound(top); it != lines.begin();) {
        --it;
        sum += it->second;
        if (sum <= -1) return it->first;
    }
    return BlockEvents::npos;
}

TEST(MarkDownBlocks, Examples) {
    const struct {
        std::map<std::size_t, int> lines;  // position → +1 opening, -1 closing
        std::size_t top;
        std::size_t closer;
    } cases[] = {
        {{}, 10, BlockEvents::npos},
        {{{3, -1}}, 10, 3},
        {{{3, -1}}, 3, BlockEvents::npos},           // the top itself is not below it
        {{{8, 1}, {5, -1}, {2, -1}}, 10, 2},         // an inner block closes first
        {{{8, 1}, {5, -1}}, 10, BlockEvents::npos},  // balanced: nothing closes the top's block
        {{{9, -1}, {8, 1}, {5, -1}}, 10, 9},
        {{{9, -1}, {8, 1}, {5, -1}, {2, -1}}, 9, 2},  // a top that is a closing line itself
    };
    for (const auto& c : cases) {
        BlockEvents events;
        for (const auto& [position, step] : c.lines)
            events.Add(position, step);
        EXPECT_EQ(events.CloserBelow(c.top), c.closer) << "top " << c.top;
    }
}

TEST(MarkDownBlocks, AnswersAsTheWalkThroughRandomChanges) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        std::mt19937_64 random(seed);
        BlockEvents events(seed);
        std::map<std::size_t, int> lines;
        for (int round = 0; round < 20000; ++round) {
            const std::size_t position = random() % 400;
            if (lines.contains(position)) {
                events.Remove(position);
                lines.erase(position);
            } else {
                const int step = random() % 2 ? 1 : -1;
                events.Add(position, step);
                lines[position] = step;
            }
            const std::size_t top = random() % 420;
            ASSERT_EQ(events.CloserBelow(top), WalkDown(lines, top)) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace data::mdtext
