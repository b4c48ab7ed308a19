#pragma once
// A GUI thread for native tests: the queue loop on a thread of its own, installed as the
// program's poster while the test runs, with a way to hold it busy and to wait for posts.

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "data/SingleThreaded.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/QueuePoster.h"

namespace kestrel {

// A one-way gate: Wait returns once CountDown has been called as often as the count. (Written
// here rather than Latch, whose waits do not wake with the MinGW runtime.)
class Latch {
  public:
    explicit Latch(int count) : count_(count) {}
    void count_down() {
        {
            std::lock_guard lock(mutex_);
            --count_;
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return count_ <= 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_;
};

// Counts the posts that reach the loop, so a test can wait until a task has posted.
class CountingPoster : public Poster {
  public:
    explicit CountingPoster(std::shared_ptr<QueuePoster> loop) : loop_(std::move(loop)) {}
    bool Post(std::function<void()> action) override {
        bool posted = loop_->Post(std::move(action));
        {
            std::lock_guard lock(mutex_);
            ++posts_;
        }
        changed_.notify_all();
        return posted;
    }
    int Posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    void WaitForPosts(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return posts_ >= count; });
    }

  private:
    std::shared_ptr<QueuePoster> loop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int posts_ = 0;
};

// A GUI thread running the queue loop, installed as the program's poster for one test.
class GuiLoop {
  public:
    GuiLoop()
        : loop_(std::make_shared<QueuePoster>()),
          poster_(std::make_shared<CountingPoster>(loop_)),
          previous_(SetPoster(poster_)),
          thread_([this] {
              try {
                  loop_->Run();
              } catch (const std::exception& fault) {
                  fault_ = fault.what();
              }
          }) {}
    ~GuiLoop() {
        Stop();
        SetPoster(previous_);
        data::SetGuiThreadId(std::thread::id());
    }
    // Ends the loop after the actions queued so far and waits until it has ended.
    void Stop() {
        if (thread_.joinable()) {
            (void)poster_->Post([this] { loop_->Quit(); });
            thread_.join();
        }
    }
    // Holds the loop busy, as a window message being handled would (not a posted action), until
    // the returned latch counts down.
    std::shared_ptr<Latch> Block() {
        auto gate = std::make_shared<Latch>(1);
        auto started = std::make_shared<Latch>(1);
        poster_->Post([gate, started] {
            started->count_down();
            gate->wait();
        });
        started->wait();
        return gate;
    }
    // Waits until the loop has run everything queued so far. Not through GUI: a GUI call made
    // while a posted action runs does not wait, by design.
    void Flush() {
        auto done = std::make_shared<Latch>(1);
        if (loop_->Post([done] { done->count_down(); })) {
            done->wait();
        }
    }
    CountingPoster& poster() { return *poster_; }
    QueuePoster& loop() { return *loop_; }
    const std::string& fault() const { return fault_; }

  private:
    std::shared_ptr<QueuePoster> loop_;
    std::shared_ptr<CountingPoster> poster_;
    std::shared_ptr<Poster> previous_;
    std::string fault_;
    std::thread thread_;
};

}  // namespace kestrel
