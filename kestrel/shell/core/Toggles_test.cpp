/*
 * Checks the toggles on a fresh settings record in memory, without a window or a lock. One test
 * covers the choices that exclude each other and their sub-tabs, the other the independent
 * switches.
 */
#include "kestrel/shell/core/Toggles.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(Toggles, HowTheFileIsShownActsAsARadioGroup) {
    SettingsFields settings;
    settings.ViewFileInExplorer = true;
    // The second pass chooses Editor while it is already on; a plain flip would turn it off and
    // fail here.
    for (int twice = 0; twice < 2; ++twice) {
        ApplyViewToggle(settings, ViewToggle::Editor);
        EXPECT_TRUE(settings.ViewFileInEditor);
        EXPECT_FALSE(settings.ViewFileInExplorer);
        EXPECT_FALSE(settings.ViewSelectedFiles);
    }
    ApplyViewToggle(settings, ViewToggle::Selected);
    EXPECT_TRUE(settings.ViewSelectedFiles);
    EXPECT_FALSE(settings.ViewFileInEditor);
    EXPECT_EQ(ViewTabAfter(ViewToggle::Editor), 1);
    EXPECT_EQ(ViewTabAfter(ViewToggle::Explorer), 0);
    EXPECT_EQ(ViewTabAfter(ViewToggle::ShowNav), std::nullopt);
}

TEST(Toggles, SwitchesFlip) {
    SettingsFields settings;
    ApplyViewToggle(settings, ViewToggle::ShowNav);
    ApplyViewToggle(settings, ViewToggle::Settings);
    ApplyViewToggle(settings, ViewToggle::ShowDeleted);
    // This relies on the three switches being off in a new record.
    EXPECT_TRUE(settings.ViewNav && settings.ViewSettings && settings.ViewDeleted);
    ApplyViewToggle(settings, ViewToggle::Settings);
    EXPECT_FALSE(settings.ViewSettings);
}

}  // namespace
}  // namespace kestrel
