/*
 * Checks the tab choice and the settings tabs decision with plain numbers and flags, without a
 * window.
 */
#include "kestrel/shell/core/MainTabs.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrel {
namespace {

TEST(MainTabs, GotoTab) {
    // Tabs 0 to 6; tab 3 suits the folder only when it is a mail folder, the others always.
    struct Case {
        const char* what;
        int current;
        std::vector<int> candidates;
        bool mailFolder;
        std::optional<int> shown;
    };
    // The order matters: 1 comes first, so it is the tab shown whenever the current one cannot
    // stay. From tab 3 outside a mail folder the answer is 1, although 3 is listed.
    const std::vector<int> reload = {1, 2, 0, 3, 6};
    const Case cases[] = {
        {"a current candidate that suits stays", 2, reload, false, std::nullopt},
        {"the first candidate stays", 1, reload, false, std::nullopt},
        {"a current candidate stays in the folder it suits", 3, reload, true, std::nullopt},
        {"a current candidate gives the first elsewhere", 3, reload, false, 1},
        {"a tab that is no candidate gives the first", 5, reload, true, 1},
        {"the only candidate, current but not suiting, is shown again", 3, {3}, false, 3},
        {"no tab widget yet", -1, {0}, false, 0},
    };
    for (const auto& c : cases) {
        // Holds the case by reference, which is fine as it is called within this pass of the loop.
        const auto suits = [&c](int tab) { return tab != 3 || c.mailFolder; };
        EXPECT_EQ(GotoTabChoice(c.current, c.candidates, suits), c.shown) << c.what;
    }
    // The braced list goes through the initializer_list overload, whose span is used while the
    // list still lives.
    EXPECT_EQ(GotoTabChoice(5, {0}, [](int) { return true; }), 0);
}

TEST(MainTabs, SettingsTabs) {
    // The four calls cover each pairing of the two flags; when they agree, nothing changes.
    EXPECT_EQ(SettingsTabsChangeFor(true, false), SettingsTabsChange::Append);
    EXPECT_EQ(SettingsTabsChangeFor(false, true), SettingsTabsChange::Remove);
    EXPECT_EQ(SettingsTabsChangeFor(true, true), SettingsTabsChange::None);
    EXPECT_EQ(SettingsTabsChangeFor(false, false), SettingsTabsChange::None);
}

}  // namespace
}  // namespace kestrel
