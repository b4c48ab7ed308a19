/*
 * Compares whole query texts, so the order of the keys is checked along with the escaping and the
 * number form. The first test runs a table of places through the four builders. The second builds
 * one position under a decimal-comma locale, which it sets for the whole process and puts back
 * before it checks.
 */
#include "weather/Query.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace weather {
namespace {

TEST(WeatherQuery, EscapesTextsAndWritesNumbersWithSixDecimals) {
    const QueryOptions options{"k", "metric", "EN"};
    struct Case {
        std::string query, expected;
    };
    // Coordinates are braced longitude first but written latitude first: {4.35, 50.85} gives
    // lat=50.850000 and lon=4.350000.
    const Case cases[] = {
        {NameQuery(options, "Saint-Malo,FR"), "appid=k&q=Saint-Malo%2CFR&units=metric&lang=EN"},
        {NameQuery(options, "New York,US"), "appid=k&q=New+York%2CUS&units=metric&lang=EN"},
        {NameQuery(options, "Liège,BE"), "appid=k&q=Li%C3%A8ge%2CBE&units=metric&lang=EN"},
        {CoordinatesQuery(options, {4.35, 50.85}),
         "appid=k&lat=50.850000&lon=4.350000&units=metric&lang=EN"},
        {CoordinatesQuery(options, {-0.5, -33.25}),
         "appid=k&lat=-33.250000&lon=-0.500000&units=metric&lang=EN"},
        {IDQuery(options, 2800866), "appid=k&id=2800866&units=metric&lang=EN"},
        {ZipcodeQuery(options, "1000", "BE"), "appid=k&zip=1000,BE&units=metric&lang=EN"},
        // A typed postal code cannot add a query key of its own.
        {ZipcodeQuery(options, "1000&x=y", "BE"),
         "appid=k&zip=1000%26x%3Dy,BE&units=metric&lang=EN"},
        {ZipcodeQuery(options, "1000", "B&E"), "appid=k&zip=1000,B%26E&units=metric&lang=EN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.query, c.expected);
}

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(WeatherQuery, NumbersIgnoreACommaDecimalLocale) {
    // A C locale with a decimal comma where one is installed, and always a C++ one.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the text the pointer refers to.
    const std::string saved = previous ? previous : "C";
    // Stops at the first name that is installed; a failed setlocale leaves the C locale as it was.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_BE.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name)) break;
    }
    // The new locale owns the facet and deletes it, so no delete belongs here.
    const std::locale savedGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string query = CoordinatesQuery({"k"}, {4.35, 50.85});
    // The C++ locale goes back first: restoring a named one also sets the C locale, which the next
    // line then returns to the saved name.
    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(query, "appid=k&lat=50.850000&lon=4.350000&units=metric&lang=EN");
}

}  // namespace
}  // namespace weather
