/*
 * Sets each program state in turn and checks what the inline queries answer.
 */
#include "kestrel/common/core/ProgramState.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(ProgramState, PagesShowOnlyWhileTheMainWindowRuns) {
    const struct {
        ProgramState state;
        bool showing, running;
    } cases[] = {
        {ProgramState::Starting, false, true},
        {ProgramState::Running, true, true},
        {ProgramState::Stopping, false, false},
        {ProgramState::Stopped, false, false},
    };
    for (const auto& c : cases) {
        SetPsMain(c.state);
        EXPECT_EQ(IsProgramShowing(), c.showing) << static_cast<int>(c.state);
        EXPECT_EQ(IsProgramRunning(), c.running) << static_cast<int>(c.state);
    }
    // The state is global to the process, so it goes back to its initial value for tests that run
    // later.
    SetPsMain(ProgramState::Starting);
}

}  // namespace
}  // namespace kestrel
