#include "data/MemberPath.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace data {
namespace {

struct City {
    std::string Name;
    int Zip = 0;
    static constexpr auto Fields() {
        return std::tuple{Field("Name", &City::Name), Field("Zip", &City::Zip)};
    }
};

struct Base {
    std::string ID;
    static constexpr auto Fields() { return std::tuple{Field("ID", &Base::ID)}; }
};

struct Contact {
    Base base;
    std::string Name;
    Rational Balance;
    City Home;
    std::shared_ptr<City> Work;
    std::map<std::string, std::string> Notes;
    std::vector<int> Numbers;
    static constexpr auto Fields() {
        return std::tuple{Embed(&Contact::base),
                          Field("Name", &Contact::Name),
                          Field("Balance", &Contact::Balance),
                          Field("Home", &Contact::Home),
                          Field("Work", &Contact::Work),
                          Field("Notes", &Contact::Notes),
                          Field("Numbers", &Contact::Numbers)};
    }
};

TEST(MemberPath, FollowsFieldsPointersAndMaps) {
    Contact c;
    c.base.ID = "c1";
    c.Name = "Ann";
    c.Balance = Rational(2, 3);
    c.Home = {"Gent", 9000};
    c.Notes["colour"] = "blue";
    struct Case {
        std::string path;
        Value want;
    };
    const std::vector<Case> cases = {
        {"Name", Value("Ann")},
        {"ID", Value("c1")},  // a field of an embedded record
        {"Balance", Value(Rational(2, 3))},
        {"Home.Name", Value("Gent")},
        {"Home.Zip", Value(9000)},
        {"Work.Name", Value()},  // a null pointer on the way reads null
        {"Notes.colour", Value("blue")},
        {"Notes.size", Value()},  // a missing key reads null
    };
    for (const auto& test : cases) {
        auto got = ValueAtPath(c, test.path);
        ASSERT_TRUE(got) << test.path << ": " << got.error().Text();
        EXPECT_EQ(*got, test.want) << test.path;
    }
    c.Work = std::make_shared<City>(City{"Brussel", 1000});
    EXPECT_EQ(*ValueAtPath(c, "Work.Zip"), Value(1000));
    const Contact* pointer = &c;
    EXPECT_EQ(*ValueAtPath(pointer, "Home.Name"), Value("Gent"));
}

TEST(MemberPath, BadMembersFail) {
    Contact c;
    struct Case {
        std::string path, error;
    };
    const std::vector<Case> cases = {
        {"Nope", "bad member: 'Nope', path: 'Nope'"},
        {"Home.Street", "bad member: 'Street', path: 'Home.Street'"},
        {"Name.Length", "bad member: 'Length', path: 'Name.Length'"},
        {"Home", "member path 'Home' names no plain value"},
        {"Numbers", "member path 'Numbers' names no plain value"},
        {"", "member path '' names no plain value"},
    };
    for (const auto& test : cases) {
        auto got = ValueAtPath(c, test.path);
        ASSERT_FALSE(got) << test.path;
        EXPECT_EQ(got.error().Text(), test.error);
    }
    // The empty path names a plain root itself.
    EXPECT_EQ(*ValueAtPath(std::string("x"), ""), Value("x"));
}

}  // namespace
}  // namespace data
