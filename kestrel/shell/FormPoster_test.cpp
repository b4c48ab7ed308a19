/*
 * Runs GUI, GUA and GUAS calls from worker threads against a real form and its message loop. The
 * test thread is the GUI thread: it starts the tasks, then enters the loop, which runs the posted
 * actions until one of them closes the form. Joining a task before the loop starts fixes what is
 * already queued, but is only possible when that task does not wait in GUI.
 */
#include "kestrel/shell/FormPoster.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/Error.h"
#include "data/Log.h"
#include "data/SingleThreaded.h"
#include "gui/core/testing_test.h"

namespace kestrel {
namespace {

// A real form with the poster addressed to it, installed for GUI, GUA and GUAS while it lives.
class FormPosterTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form.Create());
        previous_ = SetPoster(poster);
        poster->Open(form);
    }
    // Closing the poster first destroys actions still waiting, so none is left for a form that is
    // being disposed of.
    void TearDown() override {
        poster->Close();
        SetPoster(previous_);
        form.Dispose();
        GuiTest::TearDown();
    }
    // Runs the form's loop until an action closes it, then ends the poster as the program does.
    void RunLoop() {
        form.Run();
        poster->Close();
    }
    // SendMessage returns only after the message is handled, so the close has been processed when
    // the action ends.
    void CloseForm() { form.SendMessage(WM_CLOSE, 0, 0); }

    gui::FormBase form;
    std::shared_ptr<FormPoster> poster = std::make_shared<FormPoster>();

  private:
    std::shared_ptr<Poster> previous_;
};

TEST_F(FormPosterTest, CallsOnTheGuiThreadRunAtOnceBeforeQueuedWork) {
    std::vector<std::string> order;
    std::thread task([&] {
        GUA([&] { order.push_back("queued"); });
        GUA([&] { CloseForm(); });
    });
    // Both posts are queued by now but cannot run until RunLoop, so the inline calls below are
    // recorded ahead of them.
    task.join();
    GUA([&] { order.push_back("GUA inline"); });
    EXPECT_TRUE(GUI([&] { order.push_back("GUI inline"); }));
    RunLoop();
    EXPECT_EQ(order, (std::vector<std::string>{"GUA inline", "GUI inline", "queued"}));
}

TEST_F(FormPosterTest, ActionsFromTasksRunOnTheGuiThreadInTheOrderPosted) {
    // Needs no lock: the actions are expected on the GUI thread alone, and the vector is read
    // after the loop has ended.
    std::vector<int> order;
    std::atomic<int> offThread{0};
    std::thread task([&] {
        for (int i = 0; i < 100; ++i) {
            auto check = [&, i] {
                if (!data::IsGuiThread()) {
                    ++offThread;
                }
                order.push_back(i);
            };
            // Mixes both calls to show that they share one order. Each GUAS name is different
            // ("name 0", "name 3", ...), since waiting actions of one name would be merged and
            // leave fewer than 100.
            if (i % 3 == 0) {
                GUAS("name " + std::to_string(i), check);
            } else {
                GUA(check);
            }
        }
        GUA([&] { CloseForm(); });
    });
    RunLoop();
    task.join();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(offThread.load(), 0);
}

TEST_F(FormPosterTest, TwentyGuasOfOneNameWhileBusyRunOnce) {
    int runs = 0;
    std::thread task([&] {
        for (int i = 0; i < 20; ++i) {
            GUAS("SetStatusBarText", [&] { ++runs; });
        }
        GUA([&] { CloseForm(); });
    });
    task.join();  // the GUI thread is busy here: its loop has not started
    RunLoop();
    EXPECT_EQ(runs, 1);
}

TEST_F(FormPosterTest, TwoTasksInGuiEachReturnAfterTheirOwnAction) {
    std::atomic<bool> firstRan{false}, secondRan{false};
    std::atomic<bool> firstSawItsOwn{false}, secondSawItsOwn{false};
    std::thread first([&] {
        EXPECT_TRUE(GUI([&] { firstRan = true; }));
        firstSawItsOwn = firstRan.load();
    });
    std::thread second([&] {
        // A GUI action with a return value gives an optional, which is empty when the action was
        // not run for the caller.
        EXPECT_EQ(GUI([&] {
                      secondRan = true;
                      return 2;
                  }),
                  std::optional<int>(2));
        secondSawItsOwn = secondRan.load();
    });
    // Both wait before the loop runs, so neither action runs while the other caller posts.
    while (poster->WaitingCount() < 2) {
        std::this_thread::yield();
    }
    // The joins need a thread of their own: on the GUI thread they would block the loop that both
    // callers are waiting for.
    std::thread closer([&] {
        first.join();
        second.join();
        GUA([&] { CloseForm(); });
    });
    RunLoop();
    closer.join();
    EXPECT_TRUE(firstSawItsOwn);
    EXPECT_TRUE(secondSawItsOwn);
}

TEST_F(FormPosterTest, GuiFromATaskWhileAPostedActionRunsDoesNotWait) {
    data::LogCapture log;
    // Starts at 7 so that an empty value afterwards can only come from the nested GUI call.
    auto nestedResult = std::make_shared<std::optional<int>>(7);
    std::atomic<int> nestedRuns{0};
    std::thread outer([&] {
        GUI([&] {
            // The running action waits for a task that calls GUI itself.
            std::thread inner([&] {
                *nestedResult = GUI([&] {
                    ++nestedRuns;
                    return 1;
                });
            });
            // Blocks the GUI thread until the inner task ends. If the nested GUI waited for its
            // action, neither thread could go on.
            inner.join();
        });
        GUA([&] { CloseForm(); });
    });
    RunLoop();
    outer.join();
    EXPECT_FALSE(nestedResult->has_value());  // not waited for: the caller reads "not run"
    EXPECT_EQ(nestedRuns.load(), 1);          // the action still ran, afterwards
    EXPECT_TRUE(log.Contains("GUI becomes GUA"));
}

TEST_F(FormPosterTest, AfterTheLoopGuiFromATaskReturnsAtOnce) {
    std::thread task([&] { GUA([&] { CloseForm(); }); });
    task.join();
    RunLoop();
    data::LogCapture log;
    bool ran = false;
    std::thread late([&] { EXPECT_FALSE(GUI([&] { ran = true; })); });
    late.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GUI ERROR Not active"});
}

TEST_F(FormPosterTest, ActionsLeftWaitingWhenTheLoopEndsAreDroppedAndTheirCallersReturn) {
    bool ran = false;
    std::atomic<bool> returned{false};
    std::thread task([&] {
        // The following GUI call may be posted before the poster closes or after it. The first is
        // dropped and the second refused, and either way the caller gets false back.
        GUA([&] { CloseForm(); });
        EXPECT_FALSE(GUI([&] { ran = true; }));
        returned = true;
    });
    RunLoop();
    task.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ran);
}

TEST_F(FormPosterTest, AFaultInAPostedActionEndsTheLoop) {
    std::thread task([] { GUA([] { data::Panic("fault in action"); }); });
    task.join();
    try {
        form.Run();
        ADD_FAILURE() << "Run returned";
    } catch (const data::Fault& fault) {
        EXPECT_EQ(fault.error().Message(), "fault in action");
    }
    // The fault skips the usual path through RunLoop, so the poster is closed here by hand.
    poster->Close();
}

}  // namespace
}  // namespace kestrel
