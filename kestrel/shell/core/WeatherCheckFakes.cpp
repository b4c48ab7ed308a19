/*
 * Implements the test doubles that let a weather check run on real threads while the test controls
 * its time and answers. A test waits for a task to enter Sleep, moves the clock with Advance, then
 * waits for the task to be counted as ended. Each class guards its state with its own mutex.
 */
#include "kestrel/shell/core/WeatherCheckFakes.h"

#include <utility>

namespace kestrel {

namespace {
// Real time, unlike the manual clock: a wait whose condition never comes true returns false
// instead of hanging the test.
constexpr auto kLongestWait = std::chrono::seconds(10);
}  // namespace

void RecordingPlaceLookup::Know(std::string call, PlacePosition position) {
    std::lock_guard lock(lock_);
    known_[std::move(call)] = position;
}

void RecordingPlaceLookup::Refuse(std::string reason) {
    std::lock_guard lock(lock_);
    refusal_ = std::move(reason);
}

// An empty reason stands for a service that is ready.
data::Status RecordingPlaceLookup::Ready() const {
    std::lock_guard lock(lock_);
    if (refusal_.empty()) return {};
    return data::Fail(refusal_);
}

std::vector<std::string> RecordingPlaceLookup::Calls() const {
    std::lock_guard lock(lock_);
    return calls_;
}

data::Result<PlacePosition> RecordingPlaceLookup::ByName(std::string_view placeAndCountry) {
    return Answer("ByName: " + std::string(placeAndCountry));
}

data::Result<PlacePosition> RecordingPlaceLookup::ByZipcode(std::string_view zipcode,
                                                            std::string_view countryCode) {
    return Answer("ByZipcode: " + std::string(zipcode) + " " + std::string(countryCode));
}

data::Result<PlacePosition> RecordingPlaceLookup::Answer(std::string call) {
    std::lock_guard lock(lock_);
    // Recorded before the search, so a place that is not found still appears in Calls. The text is
    // also the key, so Know must be given exactly the same wording.
    calls_.push_back(call);
    auto it = known_.find(call);
    if (it == known_.end()) return data::Fail("place not found");
    return it->second;
}

void ManualSleepClock::Sleep(std::chrono::milliseconds duration) {
    std::unique_lock lock(lock_);
    // The end is fixed on entry: a 2000 ms sleep begun at 1500 still waits at 3499 and ends at
    // 3500.
    const auto end = now_ + duration;
    ++sleepers_;
    // Wakes WaitForSleepers, which shares this condition variable with the sleeps.
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= end; });
    --sleepers_;
    changed_.notify_all();
}

void ManualSleepClock::Advance(std::chrono::milliseconds duration) {
    {
        std::lock_guard lock(lock_);
        now_ += duration;
    }
    changed_.notify_all();
}

bool ManualSleepClock::WaitForSleepers(int count) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, kLongestWait, [&] { return sleepers_ == count; });
}

CountedTasks::~CountedTasks() {
    // Joined without the lock, because an ending task needs it to count itself. A task still in a
    // manual sleep would block this for good.
    for (auto& thread : threads_)
        thread.join();
}

void CountedTasks::Spawn(std::function<void()> task) {
    std::lock_guard lock(lock_);
    threads_.emplace_back([this, task = std::move(task)] {
        task();
        {
            std::lock_guard ended(lock_);
            ++ended_;
        }
        changed_.notify_all();
    });
}

bool CountedTasks::WaitForEnded(int count) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, kLongestWait, [&] { return ended_ >= count; });
}

int CountedTasks::Ended() {
    std::lock_guard lock(lock_);
    return ended_;
}

int CountedTasks::Spawned() {
    std::lock_guard lock(lock_);
    // Finished threads stay in the list until destruction, so this counts them too.
    return static_cast<int>(threads_.size());
}

}  // namespace kestrel
