/*
 * Turns a burst of settings changes into one place lookup. Each Start spawns a Run that sleeps,
 * and only the last one waiting reads the place on the GUI thread, asks the service on its own
 * task and posts the outcome back to Accept or Refused. Those two run on the GUI thread, so the
 * record and the last refusal need no lock.
 */
#include "kestrel/shell/core/WeatherPlaceCheck.h"

#include <optional>
#include <utility>

#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/SettingsTabRules.h"

namespace kestrel {

// Ready is inherited and succeeds, so with this class a check gets as far as the lookup and then
// takes the failure as position 0, 0.
data::Result<PlacePosition> UnknownPlaces::ByName(std::string_view) {
    return data::Fail("no weather service");
}

data::Result<PlacePosition> UnknownPlaces::ByZipcode(std::string_view, std::string_view) {
    return data::Fail("no weather service");
}

std::shared_ptr<WeatherPlaceCheck> WeatherPlaceCheck::New(WeatherCheckServices services,
                                                          WeatherCheckTarget target) {
    // The constructor is private, so make_shared cannot reach it; Start needs a shared_ptr owner
    // for shared_from_this.
    return std::shared_ptr<WeatherPlaceCheck>(
        new WeatherPlaceCheck(std::move(services), std::move(target)));
}

WeatherPlaceCheck::WeatherPlaceCheck(WeatherCheckServices services, WeatherCheckTarget target)
    : services_(std::move(services)), target_(std::move(target)) {}

void WeatherPlaceCheck::Start() {
    services_.spawn([self = shared_from_this()] { self->Run(); });
}

void WeatherPlaceCheck::Run() {
    waiting_.fetch_add(1);
    services_.sleep(kQuietTime);
    // fetch_sub returns the count before subtracting. With changes at 0 and 500 ms, the first
    // check wakes at 2000, gets 2 and stops; the second wakes at 2500, gets 1 and goes on.
    if (waiting_.fetch_sub(1) != 1) return;  // a later change is still waiting: it goes on

    // Holds copies of the two strings, so the task can use them after leaving the GUI thread.
    struct Place {
        std::string country, location;
    };
    // Nothing to look up while the place is the one last found.
    std::optional<std::optional<Place>> place = services_.gui.Run([self = shared_from_this()] {
        const WeatherSettings& now = *self->target_.record;
        const WeatherSettings& last = *self->target_.previous;
        if (now.Country == last.Country && now.Location == last.Location)
            return std::optional<Place>();
        return std::optional<Place>(Place{now.Country, now.Location});
    });
    // The outer optional is empty when the hand-over gave no result, the inner one when the place
    // is unchanged.
    if (!place || !*place) return;

    if (data::Status ready = services_.lookup->Ready(); !ready) {
        services_.gui.Post(
            [self = shared_from_this(), reason = ready.error().Text()] { self->Refused(reason); });
        // Coordinates and the copy of the last place stay untouched, so the next change tries
        // again.
        return;
    }
    // With country "BE: Belgium", "9000" is looked up by postal code, but " 9000" by name as
    // "9000,BE".
    const WeatherLookup how = WeatherLookupFor((*place)->country, (*place)->location);
    data::Result<PlacePosition> found = how.byZipcode
                                            ? services_.lookup->ByZipcode(how.query, how.country)
                                            : services_.lookup->ByName(how.query);
    // A place the service doesn't know, or a failed request, leaves the coordinates 0.
    const PlacePosition position = found ? *found : PlacePosition{};
    // The check stays until it has stored what it found, also when the page has gone.
    services_.gui.Post([self = shared_from_this(), position] { self->Accept(position); });
}

void WeatherPlaceCheck::Refused(const std::string& reason) {
    // Only the latest reason is kept, so one that returns after a different one is told again.
    if (reason == told_) return;
    told_ = reason;
    services_.asker.Note("The weather place cannot be looked up: " + reason);
}

void WeatherPlaceCheck::Accept(PlacePosition found) {
    WeatherSettings& record = *target_.record;
    // Returning here leaves the previous copy as it was, so a newly typed place with the same
    // position still counts as changed at the next check.
    if (record.coordinates.lon == found.Longitude && record.coordinates.lat == found.Latitude)
        return;
    record.coordinates.lon = found.Longitude;
    record.coordinates.lat = found.Latitude;
    *target_.previous = record;
    // Called after both records are updated, so the callback already sees the new position.
    if (target_.placeChanged) target_.placeChanged();
    services_.speech.SpeakAssist(found.Longitude != 0 && found.Latitude != 0
                                     ? "New Weather location selected"
                                     : "Unknown location");
}

}  // namespace kestrel
