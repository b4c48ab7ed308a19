/*
 * Follows one item through showing, changing and hiding, and checks at each stage whether it needs
 * display.
 */
#include "kestrel/common/core/Display.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(DisplayBase, ChangedAtOrAfterTheShowingNeedsDisplay) {
    const data::Time shown = data::Time::Date(2030, 6, 1, 10, 0, 0);
    // The clock stands still, so DisplayItem records exactly 10:00:00 and the equal case can be
    // tested.
    data::ScopedClock clock([&] { return shown; });
    DisplayBase base;
    DisplayableBase item;
    EXPECT_TRUE(base.ItemNeedDisplay(&item));  // never shown
    base.DisplayItem(&item);

    item.modified = shown;
    EXPECT_TRUE(base.ItemNeedDisplay(&item));
    item.modified = data::Time::Date(2030, 6, 1, 9, 59, 59);
    EXPECT_FALSE(base.ItemNeedDisplay(&item));
    EXPECT_FALSE(base.ItemNeedDisplay(nullptr));

    EXPECT_EQ(base.DisplayedItems(), std::vector<const Displayable*>{&item});
    base.HideItem(&item);
    // The item's change time is still before the showing; it needs display only because its record
    // is gone.
    EXPECT_TRUE(base.ItemNeedDisplay(&item));
    base.DisplayItem(&item);
    base.DisplayItem(nullptr);
    base.HideAllItems();
    EXPECT_TRUE(base.DisplayedItems().empty());
}

}  // namespace
}  // namespace kestrel
