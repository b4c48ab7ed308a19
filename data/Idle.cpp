/*
 * Runs the newest of a record's calls on a worker thread that the first Call starts. Call stores
 * number, due time and handler under the state's mutex and wakes the worker, which sleeps until
 * that time and starts over when it changes. The handler then runs under a program-wide mutex.
 */
#include "data/Idle.h"

#include <exception>
#include <optional>
#include <string>

#include "data/Error.h"
#include "data/Log.h"

namespace data {
namespace {

std::atomic<std::uint32_t> idleID{0};
std::mutex idleCallMutex;  // one handler of the whole program at a time

}  // namespace

struct Idle::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<std::uint32_t> id{0};
    std::atomic<bool> busy{false};
    // The newest call: its number, when it is due and its handler.
    std::uint32_t callID = 0;
    std::chrono::steady_clock::time_point due;
    std::function<void()> handler;
    bool scheduled = false;
};

Idle::Idle() : state_(std::make_shared<State>()) {}

Idle::~Idle() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(state_->mutex);
            state_->stop = true;
        }
        state_->wake.notify_all();
        worker_.join();
    }
}

bool Idle::Busy() const {
    return state_->busy.load();
}
std::uint32_t Idle::ID() const {
    return state_->id.load();
}

void Idle::Call(std::chrono::nanoseconds after, std::function<void()> handler) {
    // Numbers are shared by all records, so one record's numbers rise but may have gaps.
    const std::uint32_t n = ++idleID;
    state_->id.store(n);
    {
        std::lock_guard lock(state_->mutex);
        state_->callID = n;
        state_->due = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(after);
        state_->handler = std::move(handler);
        state_->scheduled = true;
    }
    state_->wake.notify_all();
    // worker_ is not guarded by the mutex, so calls on one record must not overlap.
    if (worker_.joinable()) return;

    worker_ = std::thread([state = state_] {
        std::unique_lock lock(state->mutex);
        while (!state->stop) {
            if (!state->scheduled) {
                state->wake.wait(lock, [&] { return state->scheduled || state->stop; });
                continue;
            }
            // Sleep until the newest call is due; a newer call moves the time.
            const auto due = state->due;
            if (state->wake.wait_until(lock, due,
                                       [&] { return state->due != due || state->stop; })) {
                continue;
            }
            const std::uint32_t n = state->callID;
            std::function<void()> handler = std::move(state->handler);
            state->scheduled = false;
            // Released so that Call can register a newer handler while this one waits its turn or
            // runs.
            lock.unlock();
            {
                std::lock_guard callLock(idleCallMutex);
                // A call made during the wait for idleCallMutex has changed the id, so this
                // handler is dropped. An empty handler merely cancels the one before it.
                if (state->id.load() == n && handler) {
                    state->busy = true;
                    // An exception leaving the thread's function would end the program, and busy
                    // would stay set.
                    try {
                        handler();
                    } catch (const std::exception& e) {
                        Log("Idle", "ERROR", e.what());
                    } catch (...) {
                        Log("Idle", "ERROR");
                    }
                    state->busy = false;
                }
            }
            lock.lock();
        }
    });
}

}  // namespace data
