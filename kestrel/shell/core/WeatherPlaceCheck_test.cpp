#include "kestrel/shell/core/WeatherPlaceCheck.h"

#include <gtest/gtest.h>

#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/TestGuiLoop.h"
#include "kestrel/shell/core/WeatherCheckFakes.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;

// The check over a weather section of its own, with a fake lookup, clock and tasks, and a GUI
// thread of its own; the section and the copy are read and written on that thread only.
class WeatherPlaceCheckTest : public ::testing::Test {
  protected:
    WeatherPlaceCheckTest() {
        record_.Country = previous_.Country = "BE: Belgium";
        lookup_->Know("ByName: Gent,BE", {3.72, 51.05});
        lookup_->Know("ByZipcode: 9000 BE", {3.7, 51.0});
        check_ = WeatherPlaceCheck::New(
            {lookup_, clock_.Sleeper(), tasks_.Spawner(), gui_, asker_, *assist_},
            {&record_, &previous_, [this] { ++placeChanges_; }});
    }
    ~WeatherPlaceCheckTest() override { loop_.Stop(); }

    // A change of the settings as the binder makes it: on the GUI thread, then its check.
    void Change(std::function<void(WeatherSettings&)> edit) {
        GUI([&] { edit(record_); });
        check_->Start();
    }
    // Lets every check that was started end, and what they posted run.
    void Settle(int checks) {
        ASSERT_TRUE(clock_.WaitForSleepers(1));
        clock_.Advance(WeatherPlaceCheck::kQuietTime);
        ASSERT_TRUE(tasks_.WaitForEnded(checks));
        loop_.Flush();
    }
    WeatherSettings Record() {
        return *GUI([this] { return record_; });
    }

    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScriptedAsker asker_;
    GuiHandOver gui_;
    std::shared_ptr<RecordingPlaceLookup> lookup_ = std::make_shared<RecordingPlaceLookup>();
    ManualSleepClock clock_;
    WeatherSettings record_, previous_;
    int placeChanges_ = 0;
    GuiLoop loop_;
    CountedTasks tasks_;
    std::shared_ptr<WeatherPlaceCheck> check_;
};

TEST_F(WeatherPlaceCheckTest, ABurstOfChangesLooksThePlaceUpOnceTwoSecondsAfterTheLast) {
    int checks = 0;
    for (const char* typed : {"G", "Ge", "Gen"}) {
        Change([typed](WeatherSettings& w) { w.Location = typed; });
        ASSERT_TRUE(clock_.WaitForSleepers(++checks));
        clock_.Advance(500ms);
    }
    Change([](WeatherSettings& w) { w.Location = "Gent"; });  // at 1.5 s
    ASSERT_TRUE(clock_.WaitForSleepers(4));
    clock_.Advance(1999ms);  // 3.499 s: the first three checks have woken and ended
    ASSERT_TRUE(tasks_.WaitForEnded(3));
    loop_.Flush();
    EXPECT_TRUE(lookup_->Calls().empty());
    EXPECT_EQ(tasks_.Ended(), 3);

    clock_.Advance(1ms);  // 3.5 s: two seconds after the last change
    ASSERT_TRUE(tasks_.WaitForEnded(4));
    loop_.Flush();
    EXPECT_EQ(lookup_->Calls(), std::vector<std::string>{"ByName: Gent,BE"});
    const WeatherSettings now = Record();
    EXPECT_EQ(now.coordinates.lon, 3.72);
    EXPECT_EQ(now.coordinates.lat, 51.05);
    EXPECT_EQ(*GUI([this] { return previous_.Location; }), "Gent");
    EXPECT_EQ(placeChanges_, 1);
    EXPECT_EQ(assist_->Recorded(),
              std::vector<std::string>{"SpeakAssist: New Weather location selected"});
}

TEST_F(WeatherPlaceCheckTest, PostalCodesGoByCodeAndCountryAndABlankMakesAName) {
    Change([](WeatherSettings& w) { w.Location = "9000"; });
    Settle(1);
    Change([](WeatherSettings& w) { w.Location = " 9000"; });
    Settle(2);
    EXPECT_EQ(lookup_->Calls(),
              (std::vector<std::string>{"ByZipcode: 9000 BE", "ByName: 9000,BE"}));
    // " 9000" is no place the service knows: the coordinates go back to 0.
    EXPECT_EQ(Record().coordinates.lon, 0);
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SpeakAssist: New Weather location selected",
                                        "SpeakAssist: Unknown location"}));
}

TEST_F(WeatherPlaceCheckTest, TypedCoordinatesStayWhileThePlaceIsTheOneFound) {
    Change([](WeatherSettings& w) { w.Location = "Gent"; });
    Settle(1);
    Change([](WeatherSettings& w) { w.coordinates.lat = 50.5; });
    Settle(2);
    EXPECT_EQ(lookup_->Calls().size(), 1u);
    EXPECT_EQ(Record().coordinates.lat, 50.5);
    EXPECT_EQ(placeChanges_, 1);
}

TEST_F(WeatherPlaceCheckTest, APositionAlreadyStoredSaysNothingAndKeepsTheForecast) {
    GUI([this] { record_.coordinates = {3.72, 51.05}; });
    Change([](WeatherSettings& w) { w.Location = "Gent"; });
    Settle(1);
    EXPECT_EQ(lookup_->Calls().size(), 1u);
    EXPECT_EQ(placeChanges_, 0);
    EXPECT_TRUE(assist_->Recorded().empty());
    // The copy was not refreshed: the next change of any field looks the place up again.
    Change([](WeatherSettings& w) { w.coordinates.lat = 50.0; });
    Settle(2);
    EXPECT_EQ(lookup_->Calls().size(), 2u);
    EXPECT_EQ(Record().coordinates.lat, 51.05);
}

TEST(UnknownPlacesTest, FindsNoPlace) {
    UnknownPlaces places;
    EXPECT_FALSE(places.ByName("Gent,BE"));
    EXPECT_FALSE(places.ByZipcode("9000", "BE"));
}

// Regression: without the service's settings file a place was "Unknown location" in speech only,
// and the user never learnt why. The reason is told once, and nothing is looked up.
TEST_F(WeatherPlaceCheckTest, AServiceNotSetUpIsToldOnceAndLooksNothingUp) {
    lookup_->Refuse("weather service key not configured (in \"WeatherService.ini\")");
    Change([](WeatherSettings& w) { w.Location = "Gent"; });
    Settle(1);
    Change([](WeatherSettings& w) { w.Location = "Brugge"; });
    Settle(2);
    EXPECT_TRUE(lookup_->Calls().empty());
    EXPECT_EQ(asker_.Asked(),
              std::vector<std::string>{"Note: The weather place cannot be looked up: weather "
                                       "service key not configured (in \"WeatherService.ini\")"});
    EXPECT_EQ(Record().coordinates.lon, 0);
    EXPECT_EQ(placeChanges_, 0);
}

}  // namespace
}  // namespace kestrel
