/*
 * Drives the cache with a settable clock and a scripted transport, and judges it by the requests
 * sent, the time of validity and the log. Each test builds its own cache, so no record carries
 * over from one to the next. The cases cover freshness and forgetting, four kinds of failed fetch,
 * and a client without a key.
 */
#include "weather/ForecastCache.h"

#include <gtest/gtest.h>

#include "data/Log.h"
#include "weather/FakeTransport.h"
#include "weather/TestData.h"

namespace weather {
namespace {

using std::chrono::minutes;

// Longitude comes first, as the fields are declared, unlike the latitude-first query text.
constexpr Coordinates kBrussels{4.35, 50.85};

// The clock lambda captures this, so a world must stay where it was built: a copy's cache would
// read the original's time. The cache is declared last because its initializer uses the service.
struct CacheWorld {
    std::shared_ptr<FakeTransport> service = std::make_shared<FakeTransport>();
    data::Time now = data::Time::Date(2026, 12, 15, 12, 0);
    ForecastCache cache{std::make_shared<Client>(TestServiceSettings(), service),
                        [this] { return now; }};
    std::size_t Requests() const { return service->Requests().size(); }
};

TEST(WeatherForecastCache, FreshForThirtyMinutes) {
    CacheWorld world;
    world.service->Answer("/data/2.5/onecall", 200, RecordedForecast());
    const data::Time start = world.now;
    EXPECT_EQ(world.cache.Get(kBrussels).Daily.size(), 8u);
    world.now = start.Add(minutes(29));
    (void)world.cache.Get(kBrussels);
    EXPECT_EQ(world.Requests(), 1u);
    // The 12:00 fetch is valid until 12:30, so the call at 12:29 is served from the record and the
    // one at 12:31 fetches.
    world.now = start.Add(minutes(31));
    (void)world.cache.Get(kBrussels);
    EXPECT_EQ(world.Requests(), 2u);
    EXPECT_EQ(world.cache.ValidUntil(), world.now.Add(minutes(30)));

    // The clock has not moved since the last fetch, so only the forgetting can cause the third
    // request.
    world.cache.Forget();
    EXPECT_TRUE(world.cache.Record().Daily.empty());
    (void)world.cache.Get(kBrussels);
    EXPECT_EQ(world.Requests(), 3u);
}

// A refusal whose code came as text used to read without error, so the refused record stayed
// fresh for half an hour and the service was not asked again.
TEST(WeatherForecastCache, AFailureIsLoggedAndTriedAgainAtEveryCall) {
    struct Case {
        const char* name;
        int status;  // 0: no answer
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"unreachable", 0, "", ""},
        {"textual code", 200, R"({"cod":"429","message":"Your account is temporary blocked"})",
         "Your account is temporary blocked"},
        {"numeric code", 401, R"({"cod":401,"message":"Invalid API key."})", "Invalid API key."},
        {"error page", 503, "<html>busy</html>", ""},
    };
    for (const Case& c : cases) {
        CacheWorld world;
        if (c.status == 0) {
            world.service->Unreachable("/data/2.5/onecall");
        } else {
            world.service->Answer("/data/2.5/onecall", c.status, c.body);
        }
        const data::LogCapture log;
        const data::Time before = world.cache.ValidUntil();
        // A refusal's message must reach the record even though the fetch failed; the other
        // failures leave it empty.
        EXPECT_EQ(world.cache.Get(kBrussels).APIError.Message, c.message) << c.name;
        (void)world.cache.Get(kBrussels);
        EXPECT_EQ(world.Requests(), 2u) << c.name;
        // The unmoved time of validity is what makes the second call ask again.
        EXPECT_EQ(world.cache.ValidUntil(), before) << c.name;
        ASSERT_EQ(log.Messages().size(), 2u) << c.name;
        EXPECT_TRUE(log.Contains("GetWeather ")) << c.name;
    }
}

TEST(WeatherForecastCache, WithoutAKeyNothingIsSent) {
    auto service = std::make_shared<FakeTransport>();
    ForecastCache cache(
        std::make_shared<Client>(ServiceSettings{"https://weather.test", ""}, service),
        [] { return data::Time::Date(2026, 12, 15, 12, 0); });
    const data::LogCapture log;
    (void)cache.Get(kBrussels);
    // Both checks matter: nothing reaches the transport, yet the one call leaves exactly one log
    // line.
    EXPECT_TRUE(service->Requests().empty());
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{
                  "GetWeather weather service key not configured (in \"WeatherService.ini\")"});
}

}  // namespace
}  // namespace weather
