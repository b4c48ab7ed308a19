/*
 * Checks the client without a network: a FakeTransport hands out prepared replies and keeps the
 * addresses it was asked for. The tests compare those addresses letter by letter, make sure that a
 * bad key sends nothing, follow error replies into the record, and read settings from a temporary
 * folder. The fake is shared with the client, so a test can still ask it for its requests after
 * the queries.
 */
#include "weather/Client.h"

#include <gtest/gtest.h>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "weather/Decode.h"
#include "weather/FakeTransport.h"
#include "weather/TestData.h"

namespace weather {
namespace {

// Equal to the key in TestServiceSettings, so the expected addresses and the search for a leaked
// key both refer to what the client really sends.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

TEST(WeatherClient, AsksTheServiceAtItsAddress) {
    auto service = std::make_shared<FakeTransport>();
    service->Answer("/data/2.5/weather", 200, RecordedCurrent());
    service->Answer("/data/2.5/onecall", 200, RecordedForecast());
    const Client client(TestServiceSettings(), service);

    // The statuses of the next two queries are dropped: the recorded current reply has a numeric
    // "cod", which is reported as an error although the rest of the record is filled.
    CurrentData place;
    (void)client.ByName("New York,US", place);
    (void)client.ByZipcode("1000&x=y", "BE", place);
    Data forecast;
    EXPECT_TRUE(client.ByCoordinates(Coordinates{4.35, 50.85}, forecast));
    const std::string tail = "&units=metric&lang=EN";
    // Requests are kept in the order sent. The comma inside a place name is escaped as %2C, while
    // the one that joins postal code and country stays plain; the "&" and "=" within the postal
    // code are escaped and so cannot start a parameter of their own.
    EXPECT_EQ(service->Requests(),
              (std::vector<std::string>{
                  "https://weather.test/data/2.5/weather?appid=" + std::string(kKey) +
                      "&q=New+York%2CUS" + tail,
                  "https://weather.test/data/2.5/weather?appid=" + std::string(kKey) +
                      "&zip=1000%26x%3Dy,BE" + tail,
                  "https://weather.test/data/2.5/onecall?appid=" + std::string(kKey) +
                      "&lat=50.850000&lon=4.350000" + tail}));
    EXPECT_EQ(place.Name, "Brussels");
    EXPECT_EQ(forecast.Alert.size(), 3u);
}

TEST(WeatherClient, RefusesToSendWithoutAWellFormedKey) {
    // In turn: no key, upper-case digits, 31 digits instead of 32, and 32 characters ending in
    // "g", which is no hexadecimal digit.
    for (const std::string key :
         {"", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcde",
          "0123456789abcdef0123456789abcdeg"}) {
        auto service = std::make_shared<FakeTransport>();
        // No file is given, so the error falls back to the bare name of the settings file.
        const Client client({"https://weather.test", key}, service);
        Data forecast;
        const data::Status sent = client.ByCoordinates(Coordinates{4.35, 50.85}, forecast);
        ASSERT_FALSE(sent) << key;
        EXPECT_EQ(sent.error().Text(),
                  "weather service key not configured (in \"WeatherService.ini\")");
        EXPECT_TRUE(service->Requests().empty()) << key;
    }
}

TEST(WeatherClient, ErrorRepliesAndWhatTheRecordKeeps) {
    Data previous;
    ASSERT_TRUE(DecodeForecast(RecordedForecast(), previous));
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string message;  // of the record afterwards
        std::size_t days;
    };
    // Zero days show that the record was replaced by the decoded refusal, eight that it kept the
    // earlier forecast. The reply with status 200 passes Fetch without an error and is refused by
    // its message alone.
    const Case cases[] = {
        // A refusal with an error status is read: the dialog shows its message.
        {"401 with a numeric code", 401, R"({"cod":401,"message":"Invalid API key."})",
         "Invalid API key.", 0},
        {"200 with a textual code", 200, R"({"cod":"429","message":"blocked"})", "blocked", 0},
        // An error page leaves the forecast as it was.
        {"html error page", 502, "<html><body>Bad Gateway</body></html>", "", 8},
    };
    for (const Case& c : cases) {
        auto service = std::make_shared<FakeTransport>();
        service->Answer("/data/2.5/onecall", c.status, c.body);
        const Client client(TestServiceSettings(), service);
        // A fresh copy for each case, so that one reply cannot affect what the next is measured
        // against.
        Data record = previous;
        const data::Status fetched = client.ByCoordinates(Coordinates{4.35, 50.85}, record);
        ASSERT_FALSE(fetched) << c.name;
        EXPECT_EQ(fetched.error().Text().find(kKey), std::string::npos) << c.name;
        EXPECT_EQ(record.APIError.Message, c.message) << c.name;
        EXPECT_EQ(record.Daily.size(), c.days) << c.name;
    }
}

TEST(WeatherClient, ReadsItsSettingsFromTheFileBesideTheProgram) {
    const data::testing_support::TempFolder folder;
    // Blanks around the equals sign, a slash at the end of the address and the carriage returns
    // must all be gone after parsing.
    folder.Write(kServiceSettingsFile,
                 "address = https://weather.test/\r\nkey=" + std::string(kKey) + "\r\n");
    const ServiceSettings settings = ReadServiceSettings(folder.text);
    EXPECT_EQ(settings.address, "https://weather.test");
    EXPECT_EQ(settings.key, kKey);
    EXPECT_TRUE(IsServiceKey(settings.key));
    // The folder does not exist, yet the settings still carry the path of the file, which the
    // error text below repeats.
    const ServiceSettings missing = ReadServiceSettings(folder / "none");
    EXPECT_EQ(missing.key, "");
    EXPECT_TRUE(Client(settings, std::make_shared<FakeTransport>()).Configured());
    // What is missing, and the file it belongs in, for the user to be told.
    const data::Status unset = Client(missing, std::make_shared<FakeTransport>()).Configured();
    ASSERT_FALSE(unset);
    EXPECT_EQ(unset.error().Text(), "weather service key not configured (in \"" +
                                        data::JoinPath(folder / "none", kServiceSettingsFile) +
                                        "\")");
    // The key stays valid here; otherwise the error would name the key and never reach the
    // address.
    ServiceSettings noAddress = settings;
    noAddress.address.clear();
    const data::Status noWhere = Client(noAddress, std::make_shared<FakeTransport>()).Configured();
    ASSERT_FALSE(noWhere);
    EXPECT_NE(noWhere.error().Text().find("weather service address not configured"),
              std::string::npos);
}

}  // namespace
}  // namespace weather
