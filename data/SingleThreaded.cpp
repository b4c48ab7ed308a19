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

namespace {

// How long a caller looks at its closure, and the worker at its queue, before going to sleep: a
// closure handed to a busy worker mostly ends within it, and waking a sleeping thread costs far
// more than the looks.
constexpr std::chrono::microseconds kLook{50};

template <class Ready>
bool Look(const Ready& ready) {
    const auto until = std::chrono::steady_clock::now() + kLook;
    do {
        if (ready()) return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return ready();
}

}  // namespace

// How the threads hear of each other. Every sleep is a wait for a condition on a flag or count
// that is changed only under the mutex of that wait, and every change is told under it too, so a
// sleeper either sees the change before it sleeps or is woken by it:
// - a job's caller sleeps on the job's `ended` under the job's `mutex` until `finished`; the worker
//   sets `finished` and tells `ended` under that mutex. A caller's own wait (the GUI thread's)
//   looks at `finished` again and again instead, and needs no telling;
// - the worker sleeps on the state's `work` under the state's `mutex` until the queue holds a
//   job; a caller queues it and tells `work` under that mutex;
// - a caller sleeps on `room` under the state's `mutex` until the queue has room or the worker is
//   leaving; the worker makes room, or leaves, and tells `room` under that mutex.
// The looks before a sleep only read the same flag or count (atomics, so they need no lock) and
// change nothing, so a look that misses a change leaves the sleep to catch it.

// One closure handed to the worker, and how its caller hears that it has run. Its caller and the
// worker each hold it, so a caller that gave up leaves it to the worker alone, and the worker
// never tells a job that is gone.
struct SingleThreaded::Job {
    explicit Job(std::function<void()> todo) : todo(std::move(todo)) {}

    void Finish() {
        std::lock_guard lock(mutex);
        finished.store(true, std::memory_order_release);
        ended.notify_one();
    }
    [[nodiscard]] bool Finished() const { return finished.load(std::memory_order_acquire); }
    [[nodiscard]] bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
        if (Look([this] { return Finished(); })) return true;
        std::unique_lock lock(mutex);
        return ended.wait_until(lock, deadline, [this] { return Finished(); });
    }

    std::function<void()> todo;  // taken by the worker
    std::mutex mutex;            // held to set `finished` and to tell `ended`
    std::condition_variable ended;
    std::atomic<bool> finished = false;
};

// What the worker and the callers share. It outlives both: a caller that gave up and a worker
// that finishes late each hold it. The worker and a caller waiting for room wait on conditions
// of their own, and each caller on its own job, so a finished closure wakes its caller alone.
struct SingleThreaded::State {
    std::mutex mutex;
    std::condition_variable work;           // the worker waits for a job
    std::condition_variable room;           // a caller waits for room in the queue
    std::deque<std::shared_ptr<Job>> todo;  // no job ends the worker
    std::atomic<std::size_t> queued = 0;    // todo's size, for the worker's look without the lock
    std::size_t waitingForRoom = 0;         // callers waiting on `room`
    bool ending = false;                    // the worker has taken its end and is leaving
    std::thread::id worker;

    // Called with `mutex` held.
    void Queue(std::shared_ptr<Job> job) {
        todo.push_back(std::move(job));
        queued.store(todo.size(), std::memory_order_relaxed);
        work.notify_one();
    }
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
        state->Queue(nullptr);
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
            if (state->todo.empty()) {
                lock.unlock();
                (void)Look([&] { return state->queued.load(std::memory_order_relaxed) > 0; });
                lock.lock();
                state->work.wait(lock, [&] { return !state->todo.empty(); });
            }
            std::shared_ptr<Job> job = std::move(state->todo.front());
            state->todo.pop_front();
            state->queued.store(state->todo.size(), std::memory_order_relaxed);
            if (state->waitingForRoom > 0) state->room.notify_all();
            if (!job) {
                // An end with work queued behind it: that work wants the worker, so it stays.
                if (!state->todo.empty()) continue;
                state->ending = true;
                state->worker = {};
                if (state->waitingForRoom > 0) state->room.notify_all();
                return;
            }
            lock.unlock();
            {
                // The closure's captures go before its caller hears of it.
                std::function<void()> todo = std::move(job->todo);
                try {
                    todo();
                } catch (const std::exception& e) {
                    Log("SingleThreaded", "ERROR", e.what());
                } catch (...) {
                    Log("SingleThreaded", "ERROR");
                }
            }
            job->Finish();
            lock.lock();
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
        state_->Queue(nullptr);
        return true;
    }

    // Hand the closure over, to a running worker that is not leaving, waiting while the queue is
    // full. Other callers wait on the guard meanwhile, so closures keep their order.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto job = std::make_shared<Job>(std::move(todo));
    while (true) {
        const std::shared_ptr<State> state = Started();
        std::unique_lock lock(state->mutex);
        ++state->waitingForRoom;
        const bool room = state->room.wait_until(
            lock, deadline, [&] { return state->todo.size() < kCapacity || state->ending; });
        --state->waitingForRoom;
        if (!room) {
            Log("TIMEOUT: SingleThreaded.Do()");
            return false;
        }
        if (state->ending) continue;
        state->Queue(job);
        break;
    }
    guard.unlock();

    const bool finished =
        wait ? wait([job] { return job->Finished(); }, deadline) : job->WaitUntil(deadline);
    if (!finished) Log("TIMEOUT: SingleThreaded.Do()");
    return finished;
}

}  // namespace data
