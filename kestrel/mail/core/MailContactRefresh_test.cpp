#include "kestrel/mail/core/MailContactRefresh.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel::mail {
namespace {

using std::chrono::milliseconds;

// A clock the test moves by hand. Tasks run on threads of their own, joined when the clock goes;
// a task's sleep counts from the moment it was spawned (however late its thread starts) and ends
// once the clock reached its end; each finished task is counted.
class ContactRefreshClock {
  public:
    ~ContactRefreshClock() {
        Advance(milliseconds(1'000'000));
        for (std::thread& task : tasks_)
            task.join();
    }
    void Spawn(std::function<void()> task) {
        milliseconds spawned;
        {
            std::lock_guard lock(mutex_);
            spawned = now_;
        }
        tasks_.emplace_back([this, spawned, task = std::move(task)] {
            {
                std::lock_guard lock(mutex_);
                spawnedAt_[std::this_thread::get_id()] = spawned;
            }
            task();
            std::lock_guard lock(mutex_);
            ++finished_;
            changed_.notify_all();
        });
    }
    void Sleep(milliseconds span) {
        std::unique_lock lock(mutex_);
        const milliseconds end = spawnedAt_[std::this_thread::get_id()] + span;
        changed_.wait(lock, [&] { return now_ >= end; });
    }
    void Advance(milliseconds span) {
        std::lock_guard lock(mutex_);
        now_ += span;
        changed_.notify_all();
    }
    // Waits until that many tasks finished.
    void AwaitFinished(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finished_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    milliseconds now_{0};
    int finished_ = 0;
    std::map<std::thread::id, milliseconds> spawnedAt_;
    std::vector<std::thread> tasks_;
};

// The GUI thread's queue: what the tasks hand over, run when the test says.
struct ContactRefreshQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    void Post(std::function<void()> job) {
        std::lock_guard lock(mutex);
        work.push_back(std::move(job));
    }
    void RunAll() {
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard lock(mutex);
            jobs.swap(work);
        }
        for (auto& job : jobs)
            job();
    }
};

class MailContactRefreshTest : public ::testing::Test {
  protected:
    MailContactRefreshOptions Options() {
        return {.spawn = [this](std::function<void()> task) { clock_.Spawn(std::move(task)); },
                .sleep = [this](milliseconds span) { clock_.Sleep(span); },
                .due = [this] { queue_.Post([this] { ++refreshes_; }); }};
    }
    ContactRefreshQueue queue_;
    ContactRefreshClock clock_;
    int refreshes_ = 0;
};

TEST_F(MailContactRefreshTest, FiveChangesWithinASecondRefreshOnceASecondAfterTheLast) {
    MailContactRefresh refresh(Options());
    for (int change = 0; change < 5; ++change) {
        refresh.Changed();
        if (change < 4) clock_.Advance(milliseconds(200));
    }
    EXPECT_EQ(refresh.Sleepers(), 5u);
    clock_.Advance(milliseconds(999));  // 1 ms before a second after the last change
    clock_.AwaitFinished(4);
    queue_.RunAll();
    EXPECT_EQ(refreshes_, 0);
    EXPECT_EQ(refresh.Sleepers(), 1u);
    clock_.Advance(milliseconds(1));
    clock_.AwaitFinished(5);
    queue_.RunAll();
    EXPECT_EQ(refreshes_, 1);
    EXPECT_EQ(refresh.Sleepers(), 0u);
}

TEST_F(MailContactRefreshTest, ChangesASecondApartRefreshEach) {
    MailContactRefresh refresh(Options());
    refresh.Changed();
    clock_.Advance(milliseconds(1000));
    clock_.AwaitFinished(1);
    refresh.Changed();
    clock_.Advance(milliseconds(1000));
    clock_.AwaitFinished(2);
    queue_.RunAll();
    EXPECT_EQ(refreshes_, 2);
}

TEST_F(MailContactRefreshTest, ATaskThatWakesAfterItsOwnerWentRefreshesNothing) {
    {
        MailContactRefresh refresh(Options());
        refresh.Changed();
    }
    clock_.Advance(milliseconds(1000));
    clock_.AwaitFinished(1);
    queue_.RunAll();
    EXPECT_EQ(refreshes_, 0);
}

}  // namespace
}  // namespace kestrel::mail
