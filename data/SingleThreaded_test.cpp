#include "data/SingleThreaded.h"

#include <gtest/gtest.h>

#include "data/gate_test.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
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

// Closures of callers that gave up stay queued in order; with the queue full the next caller
// waits for room, and gives up at its limit like any other wait.
TEST(SingleThreaded, FullQueueHoldsTheNextCallerUntilThereIsRoom) {
    LogCapture log;
    SingleThreaded worker;
    worker.SetTimeLimit(5ms);
    auto running = std::make_shared<Gate>(1), release = std::make_shared<Gate>(1);
    auto order = std::make_shared<std::vector<int>>();  // touched only on the worker
    EXPECT_FALSE(worker.Do([running, release] {
        running->count_down();
        release->wait();
    }));
    running->wait();
    const int capacity = static_cast<int>(SingleThreaded::kCapacity);
    for (int i = 0; i < capacity; ++i)
        EXPECT_FALSE(worker.Do([order, i] { order->push_back(i); }));
    log.Clear();
    EXPECT_FALSE(worker.Do([order] { order->push_back(-1); }));  // never queued
    EXPECT_TRUE(log.Contains("TIMEOUT: SingleThreaded.Do()"));

    worker.SetTimeLimit(SingleThreaded::kDefaultTimeLimit);
    std::jthread releaser([release] {
        std::this_thread::sleep_for(20ms);
        release->count_down();
    });
    EXPECT_TRUE(worker.Do([order, capacity] { order->push_back(capacity); }));
    std::vector<int> expected;
    for (int i = 0; i <= capacity; ++i)
        expected.push_back(i);
    EXPECT_EQ(*order, expected);
}

// Each caller hears of its own closure: one that gave up does not hold those queued behind it,
// and a late finish of its closure reaches none of them.
TEST(SingleThreaded, CallersQueuedBehindOneThatGaveUpFinish) {
    LogCapture log;
    SingleThreaded worker;
    auto release = std::make_shared<Gate>(1);
    worker.SetTimeLimit(10ms);
    EXPECT_FALSE(worker
                     .Run([release] {
                         release->wait();
                         return 1;
                     })
                     .has_value());
    worker.SetTimeLimit(SingleThreaded::kDefaultTimeLimit);
    std::vector<std::optional<int>> results(4);
    {
        std::vector<std::jthread> callers;
        for (int c = 0; c < 4; ++c)
            callers.emplace_back([&, c] { results[c] = worker.Run([c] { return c + 10; }); });
        release->count_down();
    }
    EXPECT_EQ(results, (std::vector<std::optional<int>>{10, 11, 12, 13}));
}

// How a caller may wait: the plain wait, a wait that looks at its closure without sleeping, one
// that sleeps between looks (as the GUI thread's does), and one that makes a call of its own while
// it waits (as a GUI thread does answering a message sent to it). A wake-up lost anywhere leaves
// a caller waiting out its limit, and the call comes back false.
enum class Wait { Plain, Look, Sleep, Nested };

SingleThreaded::Waiter WaiterFor(Wait kind, SingleThreaded& worker, std::atomic<long>& nested) {
    switch (kind) {
        case Wait::Plain:
            return {};
        case Wait::Look:
            return [](const std::function<bool()>& finished,
                      std::chrono::steady_clock::time_point deadline) {
                while (!finished()) {
                    if (std::chrono::steady_clock::now() > deadline) return finished();
                    std::this_thread::yield();
                }
                return true;
            };
        case Wait::Sleep:
            return [](const std::function<bool()>& finished,
                      std::chrono::steady_clock::time_point deadline) {
                while (!finished()) {
                    if (std::chrono::steady_clock::now() > deadline) return finished();
                    std::this_thread::sleep_for(100us);
                }
                return true;
            };
        case Wait::Nested:
            return [&worker, &nested](const std::function<bool()>& finished,
                                      std::chrono::steady_clock::time_point deadline) {
                // A message comes as the wait begins, and its answer calls the worker.
                EXPECT_TRUE(worker.Do([&nested] { ++nested; })) << "nested call";
                while (!finished()) {
                    if (std::chrono::steady_clock::now() > deadline) return finished();
                    std::this_thread::yield();
                }
                return true;
            };
    }
    return {};
}

TEST(SingleThreaded, EveryCallerHearsOfItsClosureWhateverItsWait) {
    struct Case {
        Wait wait;
        int callers, calls;
    };
    for (const Case& c : {Case{Wait::Plain, 8, 1500}, Case{Wait::Look, 8, 1500},
                          Case{Wait::Sleep, 4, 250}, Case{Wait::Nested, 4, 500}}) {
        SingleThreaded worker;
        // Far beyond any call here, and short enough that a lost wake-up shows quickly.
        worker.SetTimeLimit(10s);
        std::atomic<long> nested = 0, failed = 0, slow = 0;
        long total = 0;  // touched only on the worker
        const SingleThreaded::Waiter wait = WaiterFor(c.wait, worker, nested);
        Gate start(c.callers);
        {
            std::vector<std::jthread> callers;
            for (int t = 0; t < c.callers; ++t) {
                callers.emplace_back([&, t] {
                    start.arrive_and_wait();
                    for (int i = 0; i < c.calls; ++i) {
                        const auto start = std::chrono::steady_clock::now();
                        const std::optional<int> got = worker.Run(
                            [&total, t, i] {
                                ++total;
                                return t * 1'000'000 + i;
                            },
                            wait);
                        if (got != std::optional<int>(t * 1'000'000 + i)) ++failed;
                        // A lost wake-up that the caller's limit ends still answers, late.
                        if (std::chrono::steady_clock::now() - start > 5s) ++slow;
                    }
                });
            }
        }
        const int kind = static_cast<int>(c.wait);
        EXPECT_EQ(failed.load(), 0) << "wait " << kind;
        EXPECT_EQ(slow.load(), 0) << "wait " << kind;
        EXPECT_EQ(total, static_cast<long>(c.callers) * c.calls) << "wait " << kind;
        EXPECT_EQ(nested.load(), c.wait == Wait::Nested ? total : 0) << "wait " << kind;
    }
}

// Callers giving up while their closures finish: a caller either gets its own result or none,
// and a closure finishing after its caller left writes only into what it owns.
TEST(SingleThreaded, TimeOutsRacingTheFinishLeaveEveryCallerItsOwnAnswer) {
    LogCapture log;
    SingleThreaded worker;
    worker.SetTimeLimit(200us);
    std::atomic<long> ran = 0, answered = 0, wrong = 0;
    constexpr int kCallers = 4, kCalls = 300;
    {
        std::vector<std::jthread> callers;
        for (int t = 0; t < kCallers; ++t) {
            callers.emplace_back([&, t] {
                for (int i = 0; i < kCalls; ++i) {
                    const auto hold = std::chrono::microseconds((t * 37 + i * 11) % 300);
                    const std::optional<std::vector<int>> got = worker.Run([&ran, hold, i] {
                        std::this_thread::sleep_for(hold);
                        ++ran;
                        return std::vector<int>(64, i);
                    });
                    if (!got) continue;
                    ++answered;
                    if (*got != std::vector<int>(64, i)) ++wrong;
                }
            });
        }
    }
    worker.SetTimeLimit(SingleThreaded::kDefaultTimeLimit);
    EXPECT_TRUE(worker.Do([] {}));  // everything queued before it has run
    // A caller that found the queue full at its limit queued nothing.
    EXPECT_GE(ran.load(), answered.load());
    EXPECT_LE(ran.load(), kCallers * kCalls);
    EXPECT_EQ(wrong.load(), 0);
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
