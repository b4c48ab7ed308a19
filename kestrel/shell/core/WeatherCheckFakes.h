#pragma once
// Stand-ins for the weather place check in tests: a lookup that writes its calls down, a clock
// whose sleeps end only when the test moves it on, and tasks that are counted and joined.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/shell/core/WeatherPlaceCheck.h"

namespace kestrel {

// Writes each lookup down ("ByName: Gent,BE", "ByZipcode: 9000 BE") and answers with the
// position given for that text; any other place is not found.
class RecordingPlaceLookup : public PlaceLookup {
  public:
    void Know(std::string call, PlacePosition position);
    // From now on the service is not set up: Ready fails with this reason.
    void Refuse(std::string reason);
    std::vector<std::string> Calls() const;
    data::Status Ready() const override;

    data::Result<PlacePosition> ByName(std::string_view placeAndCountry) override;
    data::Result<PlacePosition> ByZipcode(std::string_view zipcode,
                                          std::string_view countryCode) override;

  private:
    data::Result<PlacePosition> Answer(std::string call);

    mutable std::mutex lock_;
    std::vector<std::string> calls_;
    std::map<std::string, PlacePosition> known_;
    std::string refusal_;
};

// A clock that stands still: a sleep ends once Advance has moved the clock past its end.
class ManualSleepClock {
  public:
    void Sleep(std::chrono::milliseconds duration);
    void Advance(std::chrono::milliseconds duration);
    // Waits (at most 10 s) until this many sleeps are under way; false when they never were.
    bool WaitForSleepers(int count);
    std::function<void(std::chrono::milliseconds)> Sleeper() {
        return [this](std::chrono::milliseconds d) { Sleep(d); };
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::chrono::milliseconds now_{0};
    int sleepers_ = 0;
};

// Background tasks of a test: each on a thread, counted when it ends, all joined when this goes
// (declare it after what the tasks use).
class CountedTasks {
  public:
    CountedTasks() = default;
    CountedTasks(const CountedTasks&) = delete;
    CountedTasks& operator=(const CountedTasks&) = delete;
    ~CountedTasks();
    void Spawn(std::function<void()> task);
    std::function<void(std::function<void()>)> Spawner() {
        return [this](std::function<void()> task) { Spawn(std::move(task)); };
    }
    // Waits (at most 10 s) until this many tasks have ended; false when they never did.
    bool WaitForEnded(int count);
    int Ended();
    int Spawned();

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    int ended_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace kestrel
