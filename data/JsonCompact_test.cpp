// The compact form of the JSON writer, and records with methods written and read as data.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/Json.h"

namespace data {
namespace {

// Double stands between two data fields in the list, so a writer that printed methods would put
// its key right after Name.
struct Inner {
    std::string Name;
    std::vector<int> Numbers;
    std::map<std::string, bool> Flags;
    int Double() const { return static_cast<int>(Numbers.size()) * 2; }
    bool operator==(const Inner&) const = default;
    static constexpr auto Fields() {
        return std::tuple{Field("Name", &Inner::Name), Method("Double", &Inner::Double),
                          Field("Numbers", &Inner::Numbers), Field("Flags", &Inner::Flags)};
    }
};

struct Outer {
    std::string Title;
    std::vector<Inner> Items;
    std::vector<std::string> Empty;
    bool operator==(const Outer&) const = default;
    static constexpr auto Fields() {
        return std::tuple{Field("Title", &Outer::Title), Field("Items", &Outer::Items),
                          Field("Empty", &Outer::Empty)};
    }
};

TEST(JsonCompact, NoWhiteSpaceOutsideStringsAndMethodsSkipped) {
    // The title holds a colon and a comma, both followed by a blank that must survive, and the
    // second item is empty throughout, so that "", [] and {} are all written.
    const Outer value{"a: b, c", {{"x y", {1, 2}, {{"on", true}}}, {"", {}, {}}}, {}};
    auto text = ToCompactJson(value);
    ASSERT_TRUE(text) << text.error().Message();
    EXPECT_EQ(*text,
              R"({"Title":"a: b, c","Items":[{"Name":"x y","Numbers":[1,2],"Flags":{"on":true}},)"
              R"({"Name":"","Numbers":[],"Flags":{}}],"Empty":[]})");

    // Equality covers all members of both records, so the compact text must lose nothing on the
    // way back, the empty containers included.
    Outer read;
    ASSERT_TRUE(FromJson(*text, read));
    EXPECT_EQ(read, value);
    // The indented form is unchanged beside it, methods skipped there too.
    auto indented = ToJson(value);
    ASSERT_TRUE(indented);
    EXPECT_NE(indented->find("\n\t\"Title\": "), std::string::npos);
    EXPECT_EQ(indented->find("Double"), std::string::npos);
}

TEST(JsonCompact, KeysNamingAMethodAreSkippedOnReading) {
    Inner read;
    // Double has no member that could receive the 99; the key must neither fail the read nor
    // disturb Name.
    ASSERT_TRUE(FromJson(R"({"Name":"n","Double":99})", read));
    EXPECT_EQ(read.Name, "n");
}

TEST(JsonCompact, RefusesNumbersWithoutJsonForm) {
    // JSON has no literal for infinity, so the whole call fails although the 1 before it is valid.
    EXPECT_FALSE(ToCompactJson(std::vector<double>{1, std::numeric_limits<double>::infinity()}));
}

}  // namespace
}  // namespace data
