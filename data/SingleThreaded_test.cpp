#include "data/SingleThreaded.h"

#include <gtest/gtest.h>

#include "data/gate_test.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/Log.h"

namespace data {
namespace {

using namespace std::chrono_literals;

using testing::Gate;

TEST(SingleThreaded, RunsEverythingOnOneThreadInOrder) {
    SingleThreaded worker;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(worker.Do([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        }));
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    EXPECT_EQ(*threads.begin(), worker.WorkerId());
}

TEST(SingleThreaded, ManyCallers) {
    SingleThreaded worker;
    long total = 0;  // touched only on the worker
    std::set<std::thread::id> threads;
    Gate start(4);
    {
        std::vector<std::jthread> callers;
        for (int c = 0; c < 4; ++c) {
            callers.emplace_back([&] {
                start.arrive_and_wait();
                for (int i = 0; i < 200; ++i) {
                    EXPECT_TRUE(worker.Do([&] {
                        ++total;
                        threads.insert(std::this_thread::get_id());
                    }));
                }
            });
        }
    }
    EXPECT_EQ(total, 800);
    EXPECT_EQ(threads.size(), 1u);
}

TEST(SingleThreaded, EndWithoutWorkerDoesNothing) {
    SingleThreaded worker;
    EXPECT_TRUE(worker.Do(nullptr));
    EXPECT_EQ(worker.WorkerId(), std::thread::id());
}

TEST(SingleThreaded, EndLetsQueuedWorkFinishAndNextDoStartsAfresh) {
    SingleThreaded worker;
    Gate running(1), release(1);
    auto log = std::make_shared<std::vector<int>>();
    std::jthread caller([&] {
        EXPECT_TRUE(worker.Do([&running, &release, log] {
            running.count_down();
            release.wait();
            log->push_back(1);
        }));
    });
    running.wait();
    EXPECT_TRUE(worker.Do(nullptr));  // queued behind the running closure; no waiting
    release.count_down();
    caller.join();
    EXPECT_TRUE(worker.Do([log] { log->push_back(2); }));
    EXPECT_EQ(*log, (std::vector<int>{1, 2}));
}

TEST(SingleThreaded, ResultThroughRun) {
    SingleThreaded worker;
    EXPECT_EQ(worker.Run([] { return std::string("done"); }), std::optional<std::string>("done"));
}

// A Do that gives up leaves its closure to finish later, writing only into state it owns.
TEST(SingleThreaded, TimeOutLeavesTheJobItsOwnData) {
    LogCapture log;
    SingleThreaded worker;
    worker.SetTimeLimit(20ms);
    auto release = std::make_shared<Gate>(1);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        // The result lives in state shared with the job, so the caller may go first.
        const std::optional<int> result = worker.Run([release, finished] {
            release->wait();
            finished->store(true);
            return 42;
        });
        EXPECT_FALSE(result.has_value());
    }
    EXPECT_TRUE(log.Contains("TIMEOUT: SingleThreaded.Do()"));
    release->count_down();
    worker.SetTimeLimit(SingleThreaded::kDefaultTimeLimit);
    EXPECT_TRUE(worker.Do([finished] { EXPECT_TRUE(finished->load()); }));
}

TEST(SingleThreaded, FaultInClosureIsLoggedAndWorkerGoesOn) {
    LogCapture log;
    SingleThreaded worker;
    EXPECT_TRUE(worker.Do([] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(log.Contains("SingleThreaded ERROR boom"));
    EXPECT_EQ(worker.Run([] { return 1; }), std::optional<int>(1));
}

TEST(GuiThread, SetAndAsked) {
    EXPECT_FALSE(IsGuiThread());
    SetGuiThreadId(std::this_thread::get_id());
    EXPECT_TRUE(IsGuiThread());
    std::jthread([] { EXPECT_FALSE(IsGuiThread()); }).join();
    SetGuiThreadId({});
    EXPECT_FALSE(IsGuiThread());
}

}  // namespace
}  // namespace data
