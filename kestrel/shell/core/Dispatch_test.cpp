/*
 * Runs GUI, GUA and GUAS against a GuiLoop, from the test's thread, from further threads and from
 * inside posted actions. A gate keeps the loop busy while work is queued, and WaitForPosts makes
 * sure that a thread's post has arrived before the test goes on, so the outcomes don't depend on
 * timing. Counters filled by posted actions are mostly read after the loop's scope has closed,
 * when the queue has been dealt with.
 */
#include "kestrel/shell/core/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/Log.h"
#include "data/SingleThreaded.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/shell/core/TestGuiLoop.h"

namespace kestrel {
namespace {

TEST(Dispatch, OnTheGuiThreadActionsRunInlineBeforeQueuedWork) {
    std::vector<std::string> order;  // touched on the GUI thread only
    {
        GuiLoop gui;
        // Holds the loop until both actions are queued; otherwise "posted second" might be posted
        // too late to show that the inner calls ran ahead of queued work.
        auto gate = gui.Block();
        GUA([&order] {
            order.push_back("posted first");
            GUA([&order] { order.push_back("inline GUA"); });
            bool ran = GUI([&order] { order.push_back("inline GUI"); });
            order.push_back(ran ? "GUI ran" : "GUI did not run");
            GUAS("inline", [&order] { order.push_back("inline GUAS"); });
        });
        GUA([&order] { order.push_back("posted second"); });
        gate->count_down();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"posted first", "inline GUA", "inline GUI",
                                               "GUI ran", "inline GUAS", "posted second"}));
}

TEST(Dispatch, TwentyGuasWithOneNameWhileBusyRunOnce) {
    int runs = 0;
    {
        GuiLoop gui;
        // Without the gate the loop could start the first action between two calls, which clears
        // the name's mark and lets a later call post again.
        auto gate = gui.Block();
        for (int i = 0; i < 20; ++i) {
            GUAS("SetStatusBarText", [&runs] { ++runs; });
        }
        gate->count_down();
    }
    // The first call marked the name as pending; the other 19 found the mark and returned without
    // posting.
    EXPECT_EQ(runs, 1);
}

TEST(Dispatch, GuasPostsAgainOnceTheEarlierActionHasStarted) {
    int runs = 0;
    {
        GuiLoop gui;
        GUAS("name", [&runs] { ++runs; });
        // The mark goes when the action starts, so the next call must come after that to be
        // posted.
        gui.Flush();  // the first has run
        GUAS("name", [&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 2);
}

TEST(Dispatch, GuiFromATaskWithoutAFormRunsNothing) {
    auto previous = SetPoster(nullptr);
    data::LogCapture log;
    bool ran = false;
    std::optional<int> result;
    std::thread task([&] {
        EXPECT_FALSE(GUI([&ran] { ran = true; }));
        result = GUI([] { return 1; });
        GUA([&ran] { ran = true; });
        GUAS("name", [&ran] { ran = true; });
    });
    task.join();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(result.has_value());
    // One message for each of the four calls: two GUI, one GUA and one GUAS.
    EXPECT_EQ(log.Messages(), std::vector<std::string>(4, "GUI ERROR Not active"));
    SetPoster(previous);
}

TEST(Dispatch, GuasDroppedWithoutAFormLeavesNoMark) {
    auto previous = SetPoster(nullptr);
    data::LogCapture log;
    // The name is marked before the post is refused; destroying the unrun action must clear the
    // mark, or the call below would be dropped.
    GUAS("dropped", [] {});
    SetPoster(previous);
    int runs = 0;
    {
        GuiLoop gui;
        GUAS("dropped", [&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 1);
}

TEST(Dispatch, GuasLeftQueuedWhenTheLoopEndedLeavesNoMark) {
    {
        GuiLoop gui;
        auto gate = gui.Block();
        GUAS("left", [] {});
        // Quits while the gate still holds the loop, so the action stays queued and is destroyed
        // without running.
        gui.loop().Quit();
        gate->count_down();
    }
    int runs = 0;
    {
        GuiLoop gui;
        GUAS("left", [&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 1);
}

TEST(Dispatch, TwoTasksInGuiEachReturnAfterTheirOwnAction) {
    GuiLoop gui;
    auto gate = gui.Block();  // post 1
    std::atomic<bool> firstRan = false, secondRan = false;
    std::optional<int> firstResult, secondResult;
    std::thread first([&] {
        firstResult = GUI([&] {
            firstRan = true;
            return 1;
        });
        EXPECT_TRUE(firstRan);
    });
    // The gate is post 1 and the first task's action post 2; waiting here fixes the order of the
    // two tasks' actions.
    gui.poster().WaitForPosts(2);
    std::thread second([&] {
        secondResult = GUI([&] {
            secondRan = true;
            return 2;
        });
        EXPECT_TRUE(secondRan);
    });
    // Both tasks now wait inside GUI, each on its own Completion, so neither can be released by
    // the other's action.
    gui.poster().WaitForPosts(3);
    gate->count_down();
    first.join();
    second.join();
    EXPECT_EQ(firstResult, 1);
    EXPECT_EQ(secondResult, 2);
}

// A GUI call made while a posted action runs must not wait (the action may be waiting for the
// caller), and its action, which runs later, must not write into the caller that has returned.
TEST(Dispatch, NestedGuiBecomesGuaAndNeverWritesIntoItsReturnedCaller) {
    data::LogCapture log;
    // Lives outside the loop's scope, since the action that counts it runs after the task has
    // ended.
    std::atomic<int> lateRuns = 0;
    {
        GuiLoop gui;
        Latch actionStarted(1), taskDone(1);
        GUA([&] {
            actionStarted.count_down();
            taskDone.wait();  // as a question box waiting for the task would
        });
        // From here on a posted action is running, so the task's GUI call finds guiActing above 0
        // and doesn't wait.
        actionStarted.wait();
        std::thread task([&] {
            std::optional<std::string> answer = GUI([&lateRuns] {
                ++lateRuns;
                return std::string(1000, 'x');
            });
            // Returned without waiting, hence no value; the string made later goes into the
            // optional shared with the action.
            EXPECT_FALSE(answer.has_value());
            taskDone.count_down();
        });
        task.join();  // the task's frame is gone before its action runs
    }
    EXPECT_EQ(lateRuns, 1);
    EXPECT_TRUE(log.Contains("GUI becomes GUA"));
}

TEST(Dispatch, AfterAPostedActionHasEndedGuiWaitsAgain) {
    GuiLoop gui;
    data::LogCapture log;
    EXPECT_TRUE(GUI([] {}));
    std::thread task([] {
        EXPECT_EQ(GUI([] { return 1; }), 1);
        // The acting count drops before the waiter is released. In the other order this call could
        // still see the first action as running and become a GUA.
        EXPECT_EQ(GUI([] { return 2; }), 2);
    });
    task.join();
    EXPECT_FALSE(log.Contains("GUI becomes GUA"));
}

TEST(Dispatch, AfterTheLoopHasEndedGuiReturnsAtOnce) {
    GuiLoop gui;
    gui.Stop();
    data::LogCapture log;
    bool ran = false;
    std::thread task([&] { EXPECT_FALSE(GUI([&ran] { ran = true; })); });
    task.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GUI ERROR Not active"});
}

// A GUI call whose action was queued when the loop ended used to wait until the process ended.
TEST(Dispatch, GuiWhoseActionIsLeftQueuedWhenTheLoopEndsReturns) {
    GuiLoop gui;
    auto gate = std::make_shared<Latch>(1);
    auto started = std::make_shared<Latch>(1);
    // Posted straight to the poster, not through GUA, so it isn't counted as acting and the task's
    // GUI call really waits.
    gui.poster().Post([&gui, gate, started] {
        started->count_down();
        gate->wait();
        gui.loop().Quit();
    });
    started->wait();
    bool ran = false;
    // Starts as true, so that the check below proves that GUI returned false.
    bool waited = true;
    std::thread task([&] { waited = GUI([&ran] { ran = true; }); });
    // The task's action is queued behind the blocked one, which quits the loop before that
    // action's turn.
    gui.poster().WaitForPosts(2);
    gate->count_down();
    task.join();
    EXPECT_FALSE(waited);
    EXPECT_FALSE(ran);
}

TEST(Dispatch, AFaultInAPostedActionEndsTheLoopAndReleasesWaiters) {
    GuiLoop gui;
    auto gate = gui.Block();
    GUA([] { throw std::runtime_error("index out of range"); });
    // Starts with a value, so that an empty result can only come from the GUI call.
    std::optional<int> result = 0;
    std::thread task([&] { result = GUI([] { return 1; }); });
    // Three posts: the gate, the throwing action and the task's action, which must be queued
    // before the fault ends the loop.
    gui.poster().WaitForPosts(3);
    gate->count_down();
    task.join();
    // The action was destroyed unrun, and its Finisher released the waiting task with false.
    EXPECT_FALSE(result.has_value());
    gui.Stop();
    EXPECT_EQ(gui.fault(), "index out of range");
}

TEST(Dispatch, NiyShowsTheNotImplementedNote) {
    ScriptedAsker given;
    NotImplementedYet(given);
    ASSERT_EQ(given.Asked().size(), 1u);
    EXPECT_TRUE(given.Asked()[0].starts_with("Note: Not Implemented Yet.\n\nThis feature"));
    // Without one, the installed asker shows the same note.
    auto installed = std::make_shared<ScriptedAsker>();
    ScopedAsker scoped(installed);
    niy();
    // Both ways must ask exactly the same: niy only looks up the installed asker and passes it on.
    EXPECT_EQ(installed->Asked(), given.Asked());
}

}  // namespace
}  // namespace kestrel
