#include "kestrel/shell/core/MainTabs.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrel {
namespace {

TEST(MainTabs, GotoTab) {
    const TabPlace elsewhere;
    const TabPlace mail{.DirIsMail = true};
    const TabPlace provider{.DirInMailProvider = true};
    const TabPlace period{.DirIsPeriod = true};
    struct Case {
        const char* what;
        int current;
        std::vector<int> candidates;
        TabPlace place;
        std::optional<int> shown;
    };
    const std::vector<int> reload = {kTabBalance, kTabBills, kTabView, kTabEmail, kTabPeriods};
    const Case cases[] = {
        {"Contacts stays in a provider's folder",
         kTabContacts,
         {kTabEmail, kTabContacts},
         provider,
         std::nullopt},
        {"Contacts elsewhere gives Email",
         kTabContacts,
         {kTabEmail, kTabContacts},
         elsewhere,
         kTabEmail},
        {"reload keeps Bills", kTabBills, reload, elsewhere, std::nullopt},
        {"reload keeps View", kTabView, reload, elsewhere, std::nullopt},
        {"reload keeps Email in a mail folder", kTabEmail, reload, mail, std::nullopt},
        {"reload leaves Email elsewhere", kTabEmail, reload, elsewhere, kTabBalance},
        {"reload keeps Periods in a period folder", kTabPeriods, reload, period, std::nullopt},
        {"reload leaves Periods elsewhere", kTabPeriods, reload, elsewhere, kTabBalance},
        {"reload leaves Diary", kTabDiary, reload, elsewhere, kTabBalance},
        {"F4 on Email outside mail shows Email again",
         kTabEmail,
         {kTabEmail},
         elsewhere,
         kTabEmail},
        {"no tab widget yet", kTabNone, {kTabView}, elsewhere, kTabView},
        {"Settings after the settings toggle", kTabView, {kTabSettings}, elsewhere, kTabSettings},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GotoTabChoice(c.current, c.candidates, c.place), c.shown) << c.what;
    }
    EXPECT_EQ(GotoTabChoice(kTabDiary, {kTabView}, elsewhere), kTabView);
}

TEST(MainTabs, SettingsTabs) {
    EXPECT_EQ(SettingsTabsChangeFor(true, false), SettingsTabsChange::Append);
    EXPECT_EQ(SettingsTabsChangeFor(false, true), SettingsTabsChange::Remove);
    EXPECT_EQ(SettingsTabsChangeFor(true, true), SettingsTabsChange::None);
    EXPECT_EQ(SettingsTabsChangeFor(false, false), SettingsTabsChange::None);
}

}  // namespace
}  // namespace kestrel
