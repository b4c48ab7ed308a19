#include "data/Gate.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace data {
namespace {

// What the gate did, in order, from any thread.
class Journal {
  public:
    void Add(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
        changed_.notify_all();
    }
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

// Blocks until the gate counts `count` threads in it.
void WaitForWaiting(const Busy& gate, int count) {
    while (gate.Waiting() != count)
        std::this_thread::yield();
}

TEST(Busy, TwoTasksOpenOnceAndTheSecondCloseCloses) {
    Busy gate;
    Journal journal;
    const auto open = [&] { journal.Add("open"); };
    const auto close = [&] { journal.Add("close"); };

    gate.Open(open);
    std::thread second([&] {
        gate.Open(open);
        journal.Add("second in");
        gate.Close(close);
    });
    WaitForWaiting(gate, 2);  // the second task waits for the lock
    journal.Add("first out");
    gate.Close(close);  // the second is still waiting: the resource stays open
    second.join();

    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"open", "first out", "second in", "close"}));
    EXPECT_FALSE(gate.IsOpen());
    EXPECT_EQ(gate.Waiting(), 0);
}

TEST(Busy, IdleActionRunsOnceBeforeTheCloseAction) {
    Busy gate;
    Journal journal;
    gate.Open([&] { journal.Add("open"); });
    gate.OnIdle([&] { journal.Add("idle 1"); });
    gate.OnIdle([&] { journal.Add("idle 2"); });  // replaces the first
    gate.Close([&] { journal.Add("close"); });
    gate.Open();
    gate.Close();  // nothing pending any more

    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"open", "idle 2", "close"}));
}

TEST(Busy, TaskEnteringDuringTheIdleActionKeepsTheResourceOpen) {
    Busy gate;
    Journal journal;
    std::thread third;
    gate.Open([&] { journal.Add("open"); });
    gate.OnIdle([&] {
        journal.Add("idle");
        third = std::thread([&] {
            gate.Open([&] { journal.Add("open again"); });
            journal.Add("third in");
            gate.Close([&] { journal.Add("close by third"); });
        });
        WaitForWaiting(gate, 1);  // the third task entered and waits for the lock
    });
    gate.Close([&] { journal.Add("close by first"); });
    third.join();

    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"open", "idle", "third in", "close by third"}));
}

TEST(Busy, CloseWithoutActionClearsOpen) {
    Busy gate;
    gate.Open([] {});
    EXPECT_TRUE(gate.IsOpen());
    EXPECT_TRUE(gate.Requested());
    gate.Close();
    EXPECT_FALSE(gate.IsOpen());
    EXPECT_FALSE(gate.Requested());
}

TEST(Busy, OpenActionThatThrowsLeavesTheGate) {
    Busy gate;
    EXPECT_THROW(gate.Open([] { throw std::runtime_error("no server"); }), std::runtime_error);
    EXPECT_EQ(gate.Waiting(), 0);
    EXPECT_FALSE(gate.IsOpen());
    bool opened = false;
    gate.Open([&] { opened = true; });  // the lock was given back
    gate.Close();
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace data
