#include "kestrel/common/core/ProgramState.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(ProgramState, PagesShowOnlyWhileTheMainWindowRuns) {
    const struct {
        ProgramState state;
        bool showing, running;
    } cases[] = {
        {ProgramState::Starting, false, true}, {ProgramState::Started, true, true},
        {ProgramState::Active, true, true},    {ProgramState::Stopping, false, false},
        {ProgramState::Stopped, false, false},
    };
    for (const auto& c : cases) {
        SetProgramState(c.state);
        EXPECT_EQ(IsProgramShowing(), c.showing) << static_cast<int>(c.state);
        EXPECT_EQ(IsProgramRunning(), c.running) << static_cast<int>(c.state);
    }
    SetProgramState(ProgramState::Starting);
}

TEST(ProgramState, TheExplorerIsShownOnTheViewTabsFirstTab) {
    SetMainTab(kTabEmail);
    EXPECT_FALSE(IsExplorerShown());
    SetMainTab(kTabView);
    SetViewTab(kViewTabEditor);
    EXPECT_FALSE(IsExplorerShown());
    SetViewTab(kViewTabExplorer);
    EXPECT_TRUE(IsExplorerShown());
}

}  // namespace
}  // namespace kestrel
