/*
 * Callers append actions to a first-in, first-out queue, and worker threads created on demand take
 * them from it. One mutex guards a throttle's queue and counts, and one condition variable serves
 * callers waiting for a slot, callers waiting for the end and idle workers, so changes are
 * announced to all of them. Started minus done is the number of actions queued or running, on
 * which Go, Wait and the destructor base their waits.
 */
#include "data/Throttle.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "data/Assert.h"
#include "data/Log.h"

namespace data {

namespace {

std::mutex faultMutex;
Throttle::FaultHandler faultHandler;

void ReportFault(const std::string& what) {
    Log("Throttle.Go", "ERROR", what);
    Throttle::FaultHandler handler;
    {
        // The handler is copied under the lock and called after its release, so a handler may
        // itself call SetFaultHandler without locking the mutex twice.
        std::lock_guard lock(faultMutex);
        handler = faultHandler;
    }
    if (handler) handler(what);
}

}  // namespace

Throttle::FaultHandler Throttle::SetFaultHandler(FaultHandler handler) {
    std::lock_guard lock(faultMutex);
    return std::exchange(faultHandler, std::move(handler));
}

int Throttle::Processors() {
    // hardware_concurrency may return 0 when the number is unknown; that counts as one processor.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int Throttle::EffectiveMax(int max, int processors) {
    if (max > 0) return max;
    return std::max(1, max + processors);
}

Throttle::Throttle(int max) : max_(max) {}

Throttle::~Throttle() {
    std::unique_lock lock(mutex_);
    // The expected count plays no part here, so destruction does not wait for actions that were
    // never started.
    changed_.wait(lock, [this] { return done_ >= started_; });
    ending_ = true;
    changed_.notify_all();
    // The workers need the mutex to leave their wait, so joining them while holding it would hang.
    lock.unlock();
    for (std::thread& worker : workers_)
        worker.join();
}

void Throttle::SetExpected(std::uint64_t expected) {
    std::lock_guard lock(mutex_);
    expected_ = expected;
    changed_.notify_all();
}

std::uint64_t Throttle::Started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::uint64_t Throttle::Done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

int Throttle::Max() const {
    std::lock_guard lock(mutex_);
    return max_;
}

void Throttle::Go(Action action) {
    std::unique_lock lock(mutex_);
    if (!resolved_) {
        max_ = EffectiveMax(max_, Processors());
        resolved_ = true;
    }
    const auto limit = static_cast<std::uint64_t>(max_);
    // Actions added by Queue count too: with limit 3, 7 started and 4 done, Go waits until one
    // more is done.
    changed_.wait(lock, [&] { return started_ - done_ < limit; });
    ++started_;
    queue_.push_back(std::move(action));
    if (idleWorkers_ == 0 && workers_.size() < limit) {
        workers_.emplace_back([this] { Work(); });
    } else {
        changed_.notify_all();
    }
}

void Throttle::Queue(Action action) {
    std::lock_guard lock(mutex_);
    if (!resolved_) {
        max_ = EffectiveMax(max_, Processors());
        resolved_ = true;
    }
    ++started_;
    queue_.push_back(std::move(action));
    if (idleWorkers_ == 0 && workers_.size() < static_cast<std::size_t>(max_)) {
        workers_.emplace_back([this] { Work(); });
    } else {
        changed_.notify_all();
    }
}

void Throttle::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [this] { return done_ >= started_ && (expected_ == 0 || done_ >= expected_); });
}

void Throttle::Run(const Action& action) {
    if (UseAssert.load()) {  // debug mode: a fault goes on to stop the program where it happened
        action();
        return;
    }
    try {
        action();
    } catch (const std::exception& fault) {
        ReportFault(fault.what());
    } catch (...) {
        ReportFault("unknown fault");
    }
}

void Throttle::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        --idleWorkers_;
        if (queue_.empty()) return;  // ending, nothing left
        Action action = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Run(action);
        action = nullptr;  // what the action holds goes before it counts as done
        lock.lock();
        ++done_;
        changed_.notify_all();
    }
}

}  // namespace data
