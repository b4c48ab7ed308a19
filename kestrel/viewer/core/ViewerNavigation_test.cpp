/*
 * Tests the three navigation functions with tables of input and expected result, chosen mostly at
 * the borders where one answer changes to another. The functions keep no state, so the rows are
 * independent and can be reordered or extended freely.
 */
#include "kestrel/viewer/core/ViewerNavigation.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// The view is 500 by 500, so a fifth is 100 pixels and the borders fall on whole pixels. The media
// rows 99, 100, 399 and 400 sit on both sides of each border; a border pixel belongs to the zone
// on its right.
TEST(ViewerNavigation, ClickZones) {
    const struct {
        int x, y;
        bool media;
        ViewClick expected;
    } cases[] = {
        {50, 450, false, ViewClick::LastPage},       // lower fifth
        {50, 20, false, ViewClick::FirstPage},       // upper fifth
        {450, 250, false, ViewClick::NextPage},      // middle band, right half
        {50, 250, false, ViewClick::PreviousPage},   // middle band, left half
        {250, 250, false, ViewClick::PreviousPage},  // the middle itself is not right of it
        {250, 100, false, ViewClick::PreviousPage},  // a fifth down is the middle band
        {250, 400, false, ViewClick::PreviousPage},  // so is four fifths
        {99, 250, true, ViewClick::PreviousMinute}, {100, 10, true, ViewClick::TogglePause},
        {399, 490, true, ViewClick::TogglePause},   {400, 250, true, ViewClick::NextMinute},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickInView(c.x, c.y, 500, 500, c.media), c.expected) << c.x << "," << c.y;
    // Without size there is no zone to hit, whichever side is 0 and whether or not media is
    // loaded.
    EXPECT_EQ(ClickInView(10, 10, 0, 500, false), ViewClick::None);
    EXPECT_EQ(ClickInView(10, 10, 500, 0, true), ViewClick::None);
}

// Each move appears once where it works and once where it would leave the document or stay put.
// The last two rows take a document of one page and one of none, where Last aims at page -1.
TEST(ViewerNavigation, PageMovesStayInsideTheDocument) {
    const struct {
        int current, count;
        PageMove move;
        std::optional<int> expected;
    } cases[] = {
        {0, 5, PageMove::Next, 1},
        {4, 5, PageMove::Next, std::nullopt},
        {1, 5, PageMove::Previous, 0},
        {0, 5, PageMove::Previous, std::nullopt},
        {3, 5, PageMove::First, 0},
        {0, 5, PageMove::First, std::nullopt},
        {0, 5, PageMove::Last, 4},
        {4, 5, PageMove::Last, std::nullopt},
        {0, 1, PageMove::Next, std::nullopt},
        {0, 0, PageMove::Last, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageAfterMove(c.current, c.count, c.move), c.expected)
            << c.current << "/" << c.count << " move " << static_cast<int>(c.move);
}

// The fraction of a second is dropped, so 5.9 shows as 5. 3723 seconds are one hour, two minutes
// and three seconds, and a negative position shows as zero.
TEST(ViewerNavigation, PositionLabel) {
    const struct {
        PositionLabelState state;
        std::string expected;
    } cases[] = {
        {{.currentPage = 5, .pageCount = 5}, "Page 5/5"},
        {{.tracking = true, .positionSeconds = 5.9}, "00:00:05"},
        {{.tracking = true, .positionSeconds = 3723}, "01:02:03"},
        {{.tracking = true, .positionSeconds = 90000}, "01:00:00"},  // within a day
        {{.tracking = true, .positionSeconds = -4}, "00:00:00"},
        {{.tracking = true,
          .bigScreen = true,
          .hasFrames = true,
          .positionSeconds = 65,
          .currentPage = 1561,
          .pageCount = 3000},
         "00:01:05 (Frame 1561/3000)"},
        {{.tracking = true,
          .bigScreen = true,
          .positionSeconds = 65,
          .currentPage = 66,
          .pageCount = 120},
         "00:01:05 (Sec 66/120)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PositionLabel(c.state), c.expected);
}

}  // namespace
}  // namespace kestrel
