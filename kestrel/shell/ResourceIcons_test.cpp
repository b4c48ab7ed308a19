/*
 * Checks icon lookup by name against the real resource folder, including a missing file and the
 * fixed icon of docked viewers.
 */
#include "kestrel/shell/ResourceIcons.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "gui/core/testing_test.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "win/win.h"

namespace kestrel {
namespace {

// The icons the build puts in the resource folder beside the test program.
class ResourceIconsTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        // Takes the executable's full path, not its folder.
        SetProgramDir(win::Narrow(path));
    }
};

TEST_F(ResourceIconsTest, AnIconOfTheResourceFolderLoadsOnce) {
    std::shared_ptr<gui::Image> info = ResourceIcon("info");
    ASSERT_NE(info, nullptr);
    // Compares pointers, so a second load of the same picture would fail.
    EXPECT_EQ(ResourceIcon("info"), info);
}

TEST_F(ResourceIconsTest, ANameWithoutAFileGivesNoneEachTime) {
    EXPECT_EQ(ResourceIcon("no such icon"), nullptr);
    // Asked again because a repeated miss must not return anything else.
    EXPECT_EQ(ResourceIcon("no such icon"), nullptr);
}

TEST_F(ResourceIconsTest, ADockedViewersTabAlwaysShowsTheDisplayIcon) {
    // Without this, two missing icons would compare equal below.
    ASSERT_NE(ResourceIcon("display"), nullptr);
    EXPECT_EQ(ProgramIcon("notepad"), ResourceIcon("display"));
    EXPECT_EQ(ProgramIcon(""), ResourceIcon("display"));
}

}  // namespace
}  // namespace kestrel
