#include "data/SingleThreaded.h"

#include <atomic>
#include <exception>

#include "data/Log.h"

namespace data {
namespace {

std::mutex guiMutex;
std::thread::id guiThread;

}  // namespace

void SetGuiThreadId(std::thread::id id) {
    std::lock_guard lock(guiMutex);
    guiThread = id;
}

std::thread::id GuiThreadId() {
    std::lock_guard lock(guiMutex);
    return guiThread;
}

bool IsGuiThread() {
    const std::thread::id gui = GuiThreadId();
    return gui != std::thread::id() && gui == std::this_thread::get_id();
}

// What the worker and the callers share. It outlives both: a caller that gave up and a worker
// that finishes late each hold it.
struct SingleThreaded::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> todo;  // an empty function ends the worker
    std::uint64_t handed = 0;                // closures handed over so far
    std::uint64_t finished = 0;              // closures finished so far
    bool ending = false;                     // the worker has taken its end and is leaving
    std::thread::id worker;
};

SingleThreaded::~SingleThreaded() {
    std::shared_ptr<State> state;
    std::jthread worker;
    {
        std::lock_guard lock(mutex_);
        state = std::move(state_);
        worker = std::move(worker_);
    }
    if (state) {
        std::lock_guard lock(state->mutex);
        state->todo.emplace_back();
        state->changed.notify_all();
    }
    if (worker.joinable()) worker.join();
}

void SingleThreaded::SetTimeLimit(std::chrono::nanoseconds limit) {
    std::lock_guard lock(mutex_);
    timeLimit_ = limit;
}

std::thread::id SingleThreaded::WorkerId() const {
    std::lock_guard lock(const_cast<std::mutex&>(mutex_));
    if (!state_) return {};
    std::lock_guard stateLock(state_->mutex);
    return state_->worker;
}

std::shared_ptr<SingleThreaded::State> SingleThreaded::Started() {
    // Called with mutex_ held.
    if (state_) {
        std::lock_guard lock(state_->mutex);
        if (!state_->ending) return state_;
    }
    if (worker_.joinable()) worker_.join();  // the old worker has left its loop
    state_ = std::make_shared<State>();
    worker_ = std::jthread([state = state_] {
        std::unique_lock lock(state->mutex);
        state->worker = std::this_thread::get_id();
        while (true) {
            state->changed.wait(lock, [&] { return !state->todo.empty(); });
            std::function<void()> job = std::move(state->todo.front());
            state->todo.pop_front();
            state->changed.notify_all();  // room in the queue
            if (!job) {
                // An end with work queued behind it: that work wants the worker, so it stays.
                if (!state->todo.empty()) continue;
                state->ending = true;
                state->worker = {};
                return;
            }
            lock.unlock();
            try {
                job();
            } catch (const std::exception& e) {
                Log("SingleThreaded", "ERROR", e.what());
            } catch (...) {
                Log("SingleThreaded", "ERROR");
            }
            job = nullptr;  // the closure's captures go before the callers hear of it
            lock.lock();
            ++state->finished;
            state->changed.notify_all();
        }
    });
    return state_;
}

bool SingleThreaded::Do(std::function<void()> todo) {
    return Do(std::move(todo), Waiter());
}

bool SingleThreaded::Do(std::function<void()> todo, const Waiter& wait) {
    std::unique_lock guard(mutex_);
    const std::chrono::nanoseconds limit = timeLimit_;
    if (!todo) {
        if (!state_) return true;
        std::lock_guard stateLock(state_->mutex);
        if (state_->ending) return true;
        state_->todo.emplace_back();
        state_->changed.notify_all();
        return true;
    }

    // Hand the closure over, to a running worker that is not leaving, waiting while the queue is
    // full. Other callers wait on the guard meanwhile, so closures keep their order.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::shared_ptr<State> state;
    std::unique_lock<std::mutex> lock;
    while (true) {
        state = Started();
        lock = std::unique_lock(state->mutex);
        const bool room = state->changed.wait_until(
            lock, deadline, [&] { return state->todo.size() < kCapacity || state->ending; });
        if (!room) {
            Log("TIMEOUT: SingleThreaded.Do()");
            return false;
        }
        if (!state->ending) break;
        lock.unlock();
    }
    state->todo.push_back(std::move(todo));
    const std::uint64_t mine = ++state->handed;
    state->changed.notify_all();
    guard.unlock();

    if (wait) {
        lock.unlock();
        const bool finished = wait(
            [state, mine] {
                std::lock_guard check(state->mutex);
                return state->finished >= mine;
            },
            deadline);
        if (!finished) Log("TIMEOUT: SingleThreaded.Do()");
        return finished;
    }
    if (!state->changed.wait_until(lock, deadline, [&] { return state->finished >= mine; })) {
        Log("TIMEOUT: SingleThreaded.Do()");
        return false;
    }
    return true;
}

}  // namespace data
