/*
 * Runs the client through NetTransport and real HTTP exchanges, and captures the log meanwhile.
 * The first test asks the server which request lines it saw, the second takes it through refusals,
 * an error page and a stall, and the last uses an address that cannot be parsed. They search the
 * errors or the log for the key, which must appear in neither. The tests that need the server skip
 * themselves when no port is set.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/HTTP.h"
#include "data/Log.h"
#include "weather/Client.h"
#include "weather/ForecastCache.h"

// The real transport against the local test server (scripts/test-http-server.py), which
// scripts/test starts and names in KESTREL_TEST_HTTP_PORT; its weather routes answer recorded
// replies and write down every request line.

namespace weather {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kTestApiKey = "0123456789abcdef0123456789abcdef";

// An empty result means that the port variable is not set, which the tests take as the sign to
// skip.
std::string Server() {
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    return port ? std::string("http://127.0.0.1:") + port : std::string();
}

// The case name becomes the first part of the path after "/weather/", and the client appends its
// own path. For "ok" the current weather is asked at "/weather/ok/data/2.5/weather".
Client ServiceFor(const std::string& testCase) {
    return Client({Server() + "/weather/" + testCase, std::string(kTestApiKey)},
                  std::make_shared<NetTransport>());
}

TEST(WeatherService, TheServerSeesEscapedLocaleFreeQueries) {
    if (Server().empty()) GTEST_SKIP() << "no local test server";
    // Created before the first query, so that the messages of every exchange below are there to be
    // searched.
    const data::LogCapture log;
    const Client client = ServiceFor("ok");
    CurrentData place;
    (void)client.ByName("Saint-Malo,FR", place);
    EXPECT_EQ(place.Name, "Brussels");
    (void)client.ByName("New York,US", place);
    (void)client.ByZipcode("1000&x=y", "BE", place);
    Data forecast;
    EXPECT_TRUE(client.ByCoordinates(Coordinates{4.35, 50.85}, forecast));
    EXPECT_EQ(forecast.Hourly.size(), 48u);

    // Fetched directly rather than through the client, since this is the server's own list of
    // request lines and no weather reply.
    const data::HTTPResult seen = data::HTTP_get(Server() + "/weather/log");
    ASSERT_TRUE(seen.Err);
    // The "&" after a value shows that it ends there and that a further parameter follows, so an
    // unescaped "&" or a cut-off name would not match.
    for (const char* query : {"&q=Saint-Malo%2CFR&", "&q=New+York%2CUS&", "&zip=1000%26x%3Dy,BE&",
                              "/onecall?appid="
                              "0123456789abcdef0123456789abcdef"
                              "&lat=50.850000&lon=4.350000&units=metric&lang=EN"}) {
        EXPECT_NE(seen.Body.find(query), std::string::npos) << query << "\n" << seen.Body;
    }
    // The exchanges are logged, the key never.
    EXPECT_TRUE(log.Contains("GET " + Server() + "/weather/ok/data/2.5/weather?appid=***&q=***"));
    // The whole log is searched, not just the weather lines, so the key may not slip in through
    // any other message.
    for (const std::string& line : log.Messages())
        EXPECT_EQ(line.find(kTestApiKey), std::string::npos) << line;
}

TEST(WeatherService, RefusalsErrorPagesAndAStall) {
    if (Server().empty()) GTEST_SKIP() << "no local test server";
    const data::LogCapture log;
    // Filled before the HTTP client is exchanged. Every case starts from a copy, so eight days
    // afterwards mean that the record was left alone.
    Data recorded;
    ASSERT_TRUE(ServiceFor("ok").ByCoordinates(Coordinates{4.35, 50.85}, recorded));
    struct Case {
        const char* name;
        std::string message;  // of the record afterwards
        std::size_t days;
    };
    // The HTTP client is shared by the program, so the one in use is remembered here and put back
    // after the cases.
    const std::shared_ptr<const data::HTTPClient> previous = data::NetClient();
    data::SetNetClient(std::make_shared<data::HTTPClient>(2s));
    // The first two cases bring JSON with a message, which replaces the record and leaves no days.
    // The page and the stall bring nothing that can be decoded, so the forecast stays and the
    // message remains empty.
    for (const Case& c :
         {Case{"refused", "Invalid API key. Please see the service's FAQ for more info.", 0},
          Case{"blocked",
               "Your account is temporary blocked due to exceeding of "
               "requests limitation of your subscription type.",
               0},
          Case{"html", "", 8}, Case{"stall", "", 8}}) {
        Data record = recorded;
        const data::Status fetched =
            ServiceFor(c.name).ByCoordinates(Coordinates{4.35, 50.85}, record);
        ASSERT_FALSE(fetched) << c.name;
        EXPECT_EQ(fetched.error().Text().find(kTestApiKey), std::string::npos) << c.name;
        EXPECT_EQ(record.APIError.Message, c.message) << c.name;
        EXPECT_EQ(record.Daily.size(), c.days) << c.name;
    }
    data::SetNetClient(previous);
    for (const std::string& line : log.Messages())
        EXPECT_EQ(line.find(kTestApiKey), std::string::npos) << line;
}

// An address the system could not parse used to come back whole in the error text, key and all.
TEST(WeatherService, AnUnreadableAddressKeepsTheKeyOutOfTheError) {
    const data::LogCapture log;
    CurrentData place;
    // A port out of range: the system refuses to parse the address.
    const data::Status sent = Client({"http://127.0.0.1:99999", std::string(kTestApiKey)},
                                     std::make_shared<NetTransport>())
                                  .ByName("Gent,BE", place);
    ASSERT_FALSE(sent);
    // The word "parse" shows that the failure came from reading the address and not from a
    // connection that was tried.
    EXPECT_NE(sent.error().Text().find("parse"), std::string::npos) << sent.error().Text();
    EXPECT_EQ(sent.error().Text().find(kTestApiKey), std::string::npos) << sent.error().Text();
    for (const std::string& line : log.Messages())
        EXPECT_EQ(line.find(kTestApiKey), std::string::npos) << line;
}

}  // namespace
}  // namespace weather
