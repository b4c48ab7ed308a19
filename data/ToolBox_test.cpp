/*
 * Tests the lock, assertions, polling waits, duration texts, stack cleaning and random numbers.
 * AssertsOn sets the global UseAssert for one test and restores it, and LogCapture lets a test
 * look at the logged lines. Some waits have limits far longer than the test should take, so that
 * only the intended exit ends them in good time.
 */
#include "data/ToolBox.h"

#include <gtest/gtest.h>

#include "data/gate_test.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "data/Assert.h"
#include "data/Error.h"
#include "data/Log.h"
#include "data/SourceFolder.h"

namespace data {
namespace {

using namespace std::chrono_literals;

using testing::Gate;

// Switches debug-mode assertions on for one test.
class AssertsOn {
  public:
    // exchange sets the flag and fetches its former value in one step, for the destructor to put
    // back.
    AssertsOn() : was_(UseAssert.exchange(true)) {}
    ~AssertsOn() { UseAssert = was_; }

  private:
    bool was_;
};

TEST(Resource, ExclusiveSerialisesTasks) {
    Resource resource;
    long counter = 0;  // deliberately not atomic: the lock alone guards it
    Gate start(4);
    std::vector<std::jthread> tasks;
    for (int t = 0; t < 4; ++t) {
        tasks.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < 10000; ++i)
                resource.Exclusive([&] { ++counter; });
        });
    }
    // Destroying the jthreads joins them, so the plain read below comes after all 4 * 10000
    // increments.
    tasks.clear();
    EXPECT_EQ(counter, 40000);
}

TEST(Resource, ExclusiveReleasesOnFault) {
    Resource resource;
    EXPECT_THROW(resource.Exclusive([] { Panic("broken"); }), Fault);
    // Runs on the same thread, so a lock left held by the fault would be taken twice here.
    EXPECT_EQ(resource.Exclusive([] { return 7; }), 7);
}

TEST(Assert, OffNeverFails) {
    UseAssert = false;
    EXPECT_NO_THROW(Assert("x > 0", false));
}

TEST(Assert, OnFailsWithTheTest) {
    AssertsOn on;
    LogCapture log;
    EXPECT_NO_THROW(Assert("fine", true));
    // Caught by hand because the message is compared too, not just the type.
    try {
        Assert("x > 0", false);
        FAIL() << "no fault";
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.error().Message(), "assert failed: x > 0");
    }
    EXPECT_TRUE(log.Contains("assert failed: x > 0"));
}

TEST(Wait, ConditionAtOnce) {
    AssertsOn on;
    LogCapture log;
    EXPECT_TRUE(WaitUntil(
        "ready", [] { return true; }, nullptr, 1ms, 1s));
    EXPECT_TRUE(WaitWhile(
        "busy", [] { return false; }, nullptr, 1ms, 1s));
    EXPECT_TRUE(log.Contains("WaitUntil(ready)=true took "));
    EXPECT_TRUE(log.Contains("WaitWhile(busy)=true took "));
}

TEST(Wait, TimeoutAndAbort) {
    LogCapture log;
    EXPECT_FALSE(WaitUntil(
        "never", [] { return false; }, nullptr, 1ms, 20ms));
    EXPECT_TRUE(log.Contains("WaitUntil timeout"));
    int tests = 0;
    // The condition stays true, so WaitWhile is not satisfied; with an hour's limit, the abort is
    // what ends it.
    EXPECT_FALSE(WaitWhile(
        "stuck", [&] { return ++tests > 0; }, [] { return true; }, 1ms, 1h));
    EXPECT_EQ(tests, 1);  // tested once, before the abort
    EXPECT_TRUE(log.Contains("WaitWhile abort"));
}

TEST(Wait, ConditionMetLater) {
    std::atomic<int> polls{0};
    // Holds only when the count is exactly 3, so the wait has to stop at that very poll.
    EXPECT_TRUE(WaitUntil(
        "third", [&] { return ++polls == 3; }, nullptr, 1ms, 1h));
    EXPECT_EQ(polls, 3);
}

TEST(Wait, IntervalLongerThanLimitFailsAssertion) {
    AssertsOn on;
    LogCapture log;
    // The interval exceeds the limit, so the assertion fails before the condition, which already
    // holds, is looked at.
    EXPECT_THROW((void)WaitWhile(
                     "x", [] { return false; }, nullptr, 1s, 1ms),
                 Fault);
    EXPECT_TRUE(log.Contains("assert failed: WaiWhile"));
}

TEST(DurationText, ShortForms) {
    EXPECT_EQ(DurationText(0ns), "0s");
    EXPECT_EQ(DurationText(1500ms), "1.5s");
    EXPECT_EQ(DurationText(250ms), "250ms");
    EXPECT_EQ(DurationText(90s), "1m30s");
    EXPECT_EQ(DurationText(2h), "2h0m0s");
    EXPECT_EQ(DurationText(1234us), "1.234ms");
    EXPECT_EQ(DurationText(5ns), "5ns");
}

TEST(CleanStack, TakesOutTheSourceFolder) {
    const std::string source(BuildSourceFolder());
    const std::string dump = "at " + source + "/data/ToolBox.cpp:10";
    const std::string clean = CleanStack(dump);
    EXPECT_EQ(clean.find(source), std::string::npos);
    EXPECT_NE(clean.find("data/ToolBox.cpp:10"), std::string::npos);
    EXPECT_EQ(CleanStack("a//b"), "a/b");
}

TEST(Random, Varies) {
    const std::uint64_t first = RandomNumber();
    bool differs = false;
    // Stops at the first different value; up to eight draws allow for a chance repeat.
    for (int i = 0; i < 8 && !differs; ++i)
        differs = RandomNumber() != first;
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace data
