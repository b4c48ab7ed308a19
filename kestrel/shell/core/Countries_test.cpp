/*
 * Checks the size, order and wording of the "code: name" list. The order is by the bytes of the
 * UTF-8 names, so accented letters come after all the ASCII ones.
 */
#include "kestrel/shell/core/Countries.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrel {
namespace {

// Gives the list's size for a missing text, so an index below 249 proves that the text is there.
ptrdiff_t IndexOf(const std::vector<std::string>& list, std::string_view text) {
    return std::ranges::find(list, text) - list.begin();
}

TEST(CountryListAsTextTest, AllCountriesByTheBytesOfTheirNames) {
    const std::vector<std::string> list = CountryListAsText();
    ASSERT_EQ(list.size(), 249u);
    EXPECT_EQ(list.front(), "AF: Afghanistan");
    EXPECT_EQ(list.back(), "AX: Åland Islands");
    // The codes would put BE before BY; the names decide, "Bela" before "Belg" before "Beli".
    EXPECT_EQ(IndexOf(list, "BY: Belarus") + 1, IndexOf(list, "BE: Belgium"));
    EXPECT_EQ(IndexOf(list, "BE: Belgium") + 1, IndexOf(list, "BZ: Belize"));
    // The first byte of "ô" is above "z", so "Cô" follows "Cz".
    EXPECT_GT(IndexOf(list, "CI: Côte d'Ivoire"), IndexOf(list, "CZ: Czechia"));
    EXPECT_GT(IndexOf(list, "RE: Réunion"), IndexOf(list, "RW: Rwanda"));
}

TEST(CountryListAsTextTest, TheProgramsOwnNames) {
    const std::vector<std::string> list = CountryListAsText();
    for (const char* text :
         {"GB: Great Britain and Northern Ireland", "GS: South Georgia and South Sandwich Islands",
          "KP: North Korea", "KR: South Korea", "MK: Republic of North Macedonia",
          "NL: Netherlands", "TR: Turkey", "CW: Curaçao", "BL: Saint Barthélemy"}) {
        EXPECT_LT(IndexOf(list, text), 249) << text;
    }
}

}  // namespace
}  // namespace kestrel
