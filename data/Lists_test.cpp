/*
 * Checks the list types Strings and Ints by small worked examples of adding, removing, joining,
 * converting, date and time tests, and JSON storage. The tests share no state: each builds its own
 * lists and compares the results with literal values. Where many inputs go through the same
 * checks, a table of cases runs in a loop and the joined items are printed with a failure to tell
 * the cases apart. Reading from an empty list is expected to give an empty text or zero, not an
 * error.
 */
#include "data/Lists.h"

#include "data/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace data {
namespace {

using ::testing::ElementsAre;

TEST(Lists, AddPrependAndUnique) {
    Strings list;
    EXPECT_TRUE(list.IsEmpty());
    list.Add("a");
    list.AddUnique("a");
    list.AddUnique("A");  // letter case counts
    // "A" is already the last element, so this changes nothing and doesn't move it to the front.
    // The list then grows from a, A to z, a, A and, as Prepend doesn't look for duplicates, to a,
    // z, a, A.
    list.PrependUnique("A");
    list.PrependUnique("z");
    list.Prepend("a");
    EXPECT_THAT(list, ElementsAre("a", "z", "a", "A"));
    EXPECT_EQ(list.First(), "a");
    EXPECT_EQ(list.Last(), "A");
}

TEST(Lists, PopAndRemove) {
    Strings list = {"x", "y", "x"};
    // One call takes out the first match and leaves later ones: x, y, x becomes y, x. The result
    // tells whether anything was removed.
    EXPECT_TRUE(list.Remove("x"));
    EXPECT_THAT(list, ElementsAre("y", "x"));
    EXPECT_TRUE(list.Remove("x"));
    EXPECT_FALSE(list.Remove("x"));
    EXPECT_EQ(list.Pop(), "y");
    EXPECT_EQ(list.Pop(), "");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.First(), "");
    EXPECT_EQ(list.Last(), "");
}

TEST(Lists, MostRecentlyUsed) {
    Strings recent = {"c", "b", "a"};
    // Removing before prepending moves an entry to the front without leaving a second copy behind.
    recent.Remove("a");
    recent.Prepend("a");
    EXPECT_THAT(recent, ElementsAre("a", "c", "b"));
}

TEST(Lists, ContainsWithNormaliser) {
    const Strings list = {"a"};
    const StringAs lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    };
    EXPECT_FALSE(list.Contains("A"));
    EXPECT_TRUE(list.Contains("A", lower));
}

TEST(Lists, JoinAndJoinFML) {
    struct Case {
        Strings items;
        std::string expected;
    };
    // The first separator is used once, after the first item, the last one before the final item,
    // and the middle one in between. With two items there is a single gap, and the last separator
    // wins it.
    const Case cases[] = {
        {{}, ""},
        {{"a"}, "a"},
        {{"a", "b"}, "a and b"},
        {{"a", "b", "c"}, "a,  b and c"},
        {{"a", "b", "c", "d"}, "a,  b;c and d"},
        {{"a", "b", "c", "d", "e"}, "a,  b;c;d and e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.items.JoinFML(",  ", ";", " and "), c.expected) << c.items.Join("|");
    EXPECT_EQ(Strings({"a", "b"}).Join(", "), "a, b");
    EXPECT_TRUE(Strings({"a", "b"}).Eq({"a", "b"}));
    EXPECT_FALSE(Strings({"a", "b"}).Eq({"a"}));
    EXPECT_FALSE(Strings({"a", "b"}).Eq({"a", "B"}));
}

TEST(Lists, StringsToInts) {
    // Parsing skips a leading blank and stops at the first character that isn't part of the
    // number, so "4x" gives 4 and "x4", with no digits in front, gives 0.
    EXPECT_THAT(Strings({"12", "-3", "4x", "x4", " 7"}).Ints(), ElementsAre(12, -3, 4, 0, 7));
    EXPECT_TRUE(Strings().Ints().empty());
    // A run of digits beyond the 64-bit range saturates instead of wrapping.
    EXPECT_THAT(Strings({std::string(30, '9')}).Ints(),
                ElementsAre(std::numeric_limits<std::int64_t>::max()));
}

TEST(Lists, Wildcard) {
    // Elements fill the stars from left to right. A star without an element disappears, and an
    // element without a star is ignored.
    EXPECT_EQ(Strings({"a", "b"}).Wildcard("*-*.txt"), "a-b.txt");
    EXPECT_EQ(Strings({"a"}).Wildcard("*-*.txt"), "a-.txt");
    EXPECT_EQ(Strings({"a", "b", "c"}).Wildcard("*-*.txt"), "a-b.txt");
    EXPECT_EQ(Strings({"2026-12-13 00.00.00"}).Wildcard("Kestrel *.log"),
              "Kestrel 2026-12-13 00.00.00.log");
}

TEST(Lists, IntsOperations) {
    EXPECT_EQ(Ints({-5}).Max(), -5);
    EXPECT_EQ(Ints({-5}).Min(), -5);
    EXPECT_EQ(Ints().Max(), 0);
    EXPECT_EQ(Ints().Min(), 0);
    EXPECT_EQ(Ints({3, 9, -2}).Max(), 9);
    EXPECT_EQ(Ints({3, 9, -2}).Min(), -2);
    EXPECT_THAT(Ints({2024, -1}).Strings(), ElementsAre("2024", "-1"));
    EXPECT_EQ(Ints({2024, 2025, 1}).Join(" "), "2024 2025 1");
    Ints list;
    list.Add(4);
    EXPECT_THAT(list, ElementsAre(4));
}

TEST(Lists, DateAndTimeTests) {
    struct Case {
        Ints items;
        bool date, time, dateTime;
    };
    // A date needs at least three items and looks at the first three; a date with time needs six.
    // The day isn't checked against its month, so 30 February passes, while month 13, hour 24 and
    // the year 1899 don't.
    const Case cases[] = {
        {{2024, 2, 30, 23, 59, 59}, true, false, true},
        {{2024, 13, 1, 0, 0, 0}, false, false, false},
        {{2024, 2, 3, 4, 5}, true, false, false},
        {{1899, 1, 1}, false, false, false},
        {{2100, 12, 31}, true, false, false},
        {{23, 59, 59}, false, true, false},
        {{24, 0, 0}, false, false, false},
        {{2024, 1}, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.items.IsDate(), c.date) << c.items.Join(" ");
        EXPECT_EQ(c.items.IsTime(), c.time) << c.items.Join(" ");
        EXPECT_EQ(c.items.IsDateTime(), c.dateTime) << c.items.Join(" ");
    }
}

struct Recent {
    Strings Folders;
    Ints Keys;
    static constexpr auto Fields() {
        return std::tuple{Field("Folders", &Recent::Folders), Field("Keys", &Recent::Keys)};
    }
};

TEST(Lists, StoredAsJsonArrays) {
    Recent recent{{"C:\\Data", "D:\\"}, {2024, -3}};
    const auto text = ToJson(recent);
    ASSERT_TRUE(text);
    Recent back;
    ASSERT_TRUE(FromJson(*text, back));
    EXPECT_THAT(back.Folders, ElementsAre("C:\\Data", "D:\\"));
    EXPECT_THAT(back.Keys, ElementsAre(2024, -3));

    // A list that was never filled may be stored as null: it reads back empty.
    ASSERT_TRUE(FromJson(R"({"Folders": null, "Keys": null})", back));
    // The lists in back still held the values of the first read, so finding them empty shows that
    // null clears a list.
    EXPECT_TRUE(back.Folders.IsEmpty());
    EXPECT_TRUE(back.Keys.empty());
}

}  // namespace
}  // namespace data
