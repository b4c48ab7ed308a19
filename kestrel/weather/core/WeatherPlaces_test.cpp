/*
 * Runs the place lookup against a fake transport with canned replies, checking both the positions
 * that come back and the request text that was sent.
 */
#include "kestrel/weather/core/WeatherPlaces.h"

#include <gtest/gtest.h>

#include "weather/FakeTransport.h"
#include "weather/TestData.h"

namespace kestrel {
namespace {

TEST(WeatherPlaces, LooksPlacesUpThroughTheService) {
    auto service = std::make_shared<weather::FakeTransport>();
    service->Answer("/data/2.5/weather", 200, weather::RecordedCurrent());
    WeatherPlaces places(
        std::make_shared<weather::Client>(weather::TestServiceSettings(), service));

    // The recorded reply carries its code as a number: the place still counts.
    const auto byName = places.ByName("Brussel,BE");
    ASSERT_TRUE(byName);
    EXPECT_EQ(*byName, (PlacePosition{4.3488, 50.8504}));
    ASSERT_TRUE(places.ByZipcode("1000&x=y", "BE"));
    const auto requests = service->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The comma of a typed name is escaped to %2C. In the zip request below, the comma before the
    // country stays bare while the typed & and = are escaped, so they can't start another
    // parameter.
    EXPECT_NE(requests[0].find("&q=Brussel%2CBE&"), std::string::npos);
    EXPECT_NE(requests[1].find("&zip=1000%26x%3Dy,BE&"), std::string::npos);

    // This reply has no coordinates, so the lookup has to fail.
    service->Answer("/data/2.5/weather", 404, R"({"cod":"404","message":"city not found"})");
    EXPECT_FALSE(places.ByName("Nowhere,BE"));
    service->Unreachable("/data/2.5/weather");
    EXPECT_FALSE(places.ByZipcode("9000", "BE"));
}

}  // namespace
}  // namespace kestrel
