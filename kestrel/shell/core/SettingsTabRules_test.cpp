/*
 * Checks with tables of typed texts and places when a text is replaced and when a location counts
 * as a postal code.
 */
#include "kestrel/shell/core/SettingsTabRules.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(CheckWordsTest, NormalisesOnlyWhatIsNotPlainWords) {
    struct Case {
        const char* typed;
        std::optional<std::string> shown;
    };
    // In "Année" the two bytes of "é" split the word but do not start a new one, so the "e" after
    // them stays small.
    const Case cases[] = {
        {"jan feb", std::nullopt},  // stays as typed
        {"jan,feb", "Jan Feb"},       {"Q1  Q2", "Q1 Q2"}, {"Année", "Ann e"},
        {" Start Q1 ", std::nullopt},  // words already: kept, blanks and all {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckWords(c.typed), c.shown) << c.typed;
}

TEST(WeatherLookupTest, PostalCodesAndNames) {
    EXPECT_EQ(CountryCode("BE: Belgium"), "BE");
    EXPECT_EQ(CountryCode(" NL "), "NL");
    EXPECT_EQ(WeatherLookupFor("BE: Belgium", "9000"), (WeatherLookup{true, "9000", "BE"}));
    EXPECT_EQ(WeatherLookupFor("BE: Belgium", "Gent"), (WeatherLookup{false, "Gent,BE", "BE"}));
    // A leading blank makes it a name.
    EXPECT_EQ(WeatherLookupFor("BE: Belgium", " 9000"), (WeatherLookup{false, "9000,BE", "BE"}));
    // The underscore counts as a word byte, so this code with letters and digits is still looked
    // up as a postal code.
    EXPECT_EQ(WeatherLookupFor("GB: Great Britain and Northern Ireland", "SW1A_1AA"),
              (WeatherLookup{true, "SW1A_1AA", "GB"}));
    EXPECT_EQ(WeatherLookupFor("BE: Belgium", ""), (WeatherLookup{false, ",BE", "BE"}));
}

}  // namespace
}  // namespace kestrel
