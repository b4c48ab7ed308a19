#pragma once
// The weather place of the settings follows what the user types: two seconds after the last
// change of the weather settings the place (country and city or postal code) is looked up through
// the weather service, and the coordinates found are stored. A change of the coordinates alone,
// with the place unchanged since the last place found, looks nothing up, so typed coordinates
// stay.
//
// Each change starts a check on a task of its own; the checks count themselves, and only the one
// that finds no later change waiting goes on. The settings' weather section and the copy of the
// last place found belong to the GUI thread: a check reads them through the hand-over's Run and
// writes them through its Post, and only the lookup itself runs on its task.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

class Asker;
class Assist;
class GuiHandOver;

// Where a place lies; 0 and 0 when no place was found.
struct PlacePosition {
    double Longitude = 0;
    double Latitude = 0;
    bool operator==(const PlacePosition&) const = default;
};

// The weather service's lookups of a place, as its current-weather record makes them. The weather
// client implements it; until the program has one, UnknownPlaces stands in.
class PlaceLookup {
  public:
    virtual ~PlaceLookup() = default;
    // A place by name: "<place>,<country code>" ("Gent,BE").
    virtual data::Result<PlacePosition> ByName(std::string_view placeAndCountry) = 0;
    // A place by postal code within a country ("9000", "BE").
    virtual data::Result<PlacePosition> ByZipcode(std::string_view zipcode,
                                                  std::string_view countryCode) = 0;
    // Whether lookups can be made at all: a service that is not set up says what is missing
    // and where, which the user is told instead of an unknown place.
    virtual data::Status Ready() const { return {}; }
};

// Finds no place: every lookup fails with "no weather service".
class UnknownPlaces : public PlaceLookup {
  public:
    data::Result<PlacePosition> ByName(std::string_view placeAndCountry) override;
    data::Result<PlacePosition> ByZipcode(std::string_view zipcode,
                                          std::string_view countryCode) override;
};

// What a check uses besides the settings: the lookup, the wait before it and the tasks it runs on,
// and the program's hand-over to the GUI thread, asker and speech, which outlive every check.
struct WeatherCheckServices {
    std::shared_ptr<PlaceLookup> lookup;
    // Sleeps the given time (tests hand in a clock of their own).
    std::function<void(std::chrono::milliseconds)> sleep;
    // Runs the work on a background task that the owner joins.
    std::function<void(std::function<void()>)> spawn;
    GuiHandOver& gui;
    Asker& asker;
    Assist& speech;
};

// The settings the checks work on, all of the GUI thread: the weather section, the copy of it
// taken when the last place was found, and what else must follow a new place (the forecast cache
// forgotten, the coordinates shown again). The referenced records outlive the check and every
// action it posted.
struct WeatherCheckTarget {
    WeatherSettings* record = nullptr;
    WeatherSettings* previous = nullptr;
    std::function<void()> placeChanged;
};

class WeatherPlaceCheck : public std::enable_shared_from_this<WeatherPlaceCheck> {
  public:
    static constexpr std::chrono::milliseconds kQuietTime{2000};

    static std::shared_ptr<WeatherPlaceCheck> New(WeatherCheckServices services,
                                                  WeatherCheckTarget target);

    // A change of the weather settings: starts its check and returns.
    void Start();

  private:
    WeatherPlaceCheck(WeatherCheckServices services, WeatherCheckTarget target);
    void Run();
    // On the GUI thread: stores the position found, when it differs from the stored one.
    void Accept(PlacePosition found);
    // On the GUI thread: tells the user why no place can be looked up, once for each reason.
    void Refused(const std::string& reason);

    WeatherCheckServices services_;
    WeatherCheckTarget target_;
    std::atomic<int> waiting_{0};  // checkWeatherCounter
    std::string told_;             // the last refusal the user was told of (GUI thread)
};

}  // namespace kestrel
