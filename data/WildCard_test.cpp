/*
 * Checks the wildcard matcher on pairs of values and patterns, together with the fields each match
 * should give. The table test also runs its pairs through WildcardIC, so the matcher that collects
 * fields and the one that does not are held to the same answers. The other tests cover the order
 * in which patterns are tried, case folding beyond ASCII, and the picking of a single field.
 */
#include "data/WildCard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data/WildCardIC.h"

namespace data {
namespace {

using ::testing::ElementsAreArray;
using ::testing::Optional;

TEST(WildCard, MatchesAndCapturesFields) {
    struct Case {
        std::string value, pattern;
        // Stated apart from the fields, because a pattern without a star matches and still gives
        // an empty list.
        bool matches;
        std::vector<std::string> fields;
    };
    // The img row shows the order of work: the first star is empty as its literal lies at the
    // start, the second runs to "src=" and keeps the blank before it, and the last takes the rest.
    const Case cases[] = {
        {"report.pdf", "*.pdf", true, {"report"}},
        {".pdf", "*.pdf", false, {}},
        {"", "*", false, {}},
        {"x", "*", true, {"x"}},
        {"", "**", true, {""}},
        {"any.thing", "**", true, {"any.thing"}},
        {"abc", "abc", true, {}},
        {"abc", "ab", false, {}},
        {"1.22.333.4", "*.*.*.*", true, {"1", "22", "333", "4"}},
        {"1.22.333", "*.*.*.*", false, {}},
        {"a.b.c", "**.*", true, {"a.b", "c"}},
        {"a.b.c", "*.*", true, {"a", "b.c"}},
        {"/x/y", "**/*", false, {}},
        {"x/y/z", "**/*", true, {"x/y", "z"}},
        {"aXbYc", "a*b*c", true, {"X", "Y"}},
        {"aXbYcZ", "a*b*c", false, {}},
        {"a1,2,3,", "a***,*", true, {"1", "2", "3", ""}},
        {"john@example.com", "*@*.*", true, {"john", "example", "com"}},
        {"@example.com", "*@*.*", true, {"", "example", "com"}},
        {"bitrate 128k", "bitrate *", true, {"128k"}},
        {"#EXTINF:123 Title here", "#EXTINF:* *", true, {"123", "Title here"}},
        {"<img class=x src=a.png>", "*<img *src=*", true, {"", "class=x ", "a.png>"}},
        {"a.b.c.d", "**.*", true, {"a.b.c", "d"}},  // greedy runs to the last dot
        {"a.b.c.d", "**.*.*", false, {}},           // and leaves no dot for the next literal
        {"x.y", "**.", false, {}},                  // greedy form must end the value
        {"x.y.", "**.", true, {"x.y"}},
        {"a,b,c", "***,", false, {}},  // the list form must end the value
        {"a,b,", "***,", true, {"a", "b"}},
        {"ab", "a*b*", true, {"", ""}},
        {"a-b", "*-*-*", false, {}},
        {"xay", "*a*a", false, {}},  // the final literal must end the value
        {"xaya", "*a*a", true, {"x", "y"}},
        {"aa", "*a*a", true, {"", ""}},
    };
    for (const auto& c : cases) {
        const auto fields = IsWildcard(c.value, c.pattern);
        EXPECT_EQ(fields.has_value(), c.matches) << c.value << " / " << c.pattern;
        // A failed EXPECT lets the loop go on, so the optional is tested again before it is
        // dereferenced.
        if (fields && c.matches) {
            EXPECT_THAT(*fields, ElementsAreArray(c.fields)) << c.value << " / " << c.pattern;
        }
        // The folded pattern that collects no fields answers alike (no case differs here).
        EXPECT_EQ(WildcardIC(c.pattern).Matches(c.value), c.matches)
            << c.value << " / " << c.pattern;
    }
}

TEST(WildCard, TriesPatternsInOrder) {
    EXPECT_THAT(IsWildcard("x.txt", {"*.doc", "*.txt"}), Optional(ElementsAreArray({"x"})));
    EXPECT_THAT(IsWildcard("x.txt", {"*.txt"}), Optional(ElementsAreArray({"x"})));
    EXPECT_EQ(IsWildcard("x.txt", {"*.doc", "*.pdf"}), std::nullopt);
    // "*.doc" fails, and "*.*" then splits at the dot, so two fields show which pattern answered.
    const std::vector<std::string> patterns = {"*.doc", "*.*"};
    EXPECT_THAT(IsWildcard("x.txt", patterns), Optional(ElementsAreArray({"x", "txt"})));
}

TEST(WildCard, IgnoringCase) {
    EXPECT_TRUE(IsWildcardIC("Photo.JPG", "*.jpg"));
    EXPECT_TRUE(IsWildcardIC("photo.jpg", {"*.PNG", "*.JPG"}));
    // The cases differ in the second byte of each accented letter, C3 89 against C3 A9, so folding
    // ASCII alone would not match here.
    EXPECT_TRUE(IsWildcardIC("\xC3\x89T\xC3\x89.txt", "\xC3\xA9t\xC3\xA9.*"));  // ÉTÉ, été
    EXPECT_TRUE(IsWildcardIC("\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC*"));         // МИР, м*
    EXPECT_FALSE(IsWildcardIC("Photo.JPG", "*.png"));
    EXPECT_FALSE(IsWildcardIC("", "*"));
    // Values past the matcher's stack buffer and values beyond ASCII fold alike.
    const WildcardIC person("*PERSON 42*");
    EXPECT_TRUE(person.Matches("Person 42"));
    EXPECT_TRUE(person.Matches(std::string(300, 'x') + "person 42"));
    EXPECT_FALSE(person.Matches(std::string(300, 'x') + "person 4"));
    EXPECT_TRUE(person.Matches("\xC3\x89mile, Person 42"));
    EXPECT_TRUE(WildcardIC("*\xC3\xA9t\xC3\xA9*").Matches("Summer \xC3\x89T\xC3\x89 2024"));
    // Folding changes case and leaves accents alone: a plain E does not equal an accented one.
    EXPECT_FALSE(WildcardIC("*\xC3\xA9t\xC3\xA9*").Matches("Summer ETE 2024"));
}

TEST(WildCard, WildcardField) {
    EXPECT_EQ(WildcardField("bitrate 128k", "bitrate *", 0), "128k");
    // One star gives one field, so index 1 lies past the end.
    EXPECT_EQ(WildcardField("bitrate 128k", "bitrate *", 1), "");
    EXPECT_EQ(WildcardField("", "**", 0), "");
    EXPECT_EQ(WildcardField("x", "y*", 0), "");
    // Field 0 is the opening brace, field 1 runs to the first comma after the key, and field 2
    // takes the rest.
    EXPECT_EQ(WildcardField("{\"samplerate\":44100,\"channels\":2}", "*\"samplerate\":*,*", 1),
              "44100");
    EXPECT_EQ(WildcardField("title=\"My song\"", "title=*", 0), "My song");
    EXPECT_EQ(WildcardField("a.b", "*.*", -1), "");
}

}  // namespace
}  // namespace data
