/*
 * Runs dotted paths against small records in two ways, through ValueAtPath and through a reader
 * made by CompilePath, and expects the same value or the same error text from both. The records
 * list what a path may reach in a static Fields tuple, and the paths go on from there through
 * nested records, shared pointers, maps, methods and function members. A null on the way gives an
 * empty Value, while an unknown name gives an error that quotes the failing part and the whole
 * path.
 */
#include "data/MemberPath.h"

#include <gtest/gtest.h>

#include <functional>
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

// Has one member of each kind that a path may meet: an embedded and a nested record, a plain
// value, a pointer, a map and a vector.
struct Contact {
    Base base;
    std::string Name;
    Rational Balance;
    City Home;
    std::shared_ptr<City> Work;
    std::map<std::string, std::string> Notes;
    std::vector<int> Numbers;
    static constexpr auto Fields() {
        // Embed takes no name of its own, so the tests read the field of the embedded record as
        // plain "ID".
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
    // Work is still null while this table runs, which is what the "Work.Name" case relies on.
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
        // The compiled reader must agree with the direct lookup for every path in the table.
        auto compiled = CompilePath<Contact>(test.path)(c);
        ASSERT_TRUE(compiled) << test.path << ": " << compiled.error().Text();
        EXPECT_EQ(*compiled, test.want) << test.path;
    }
    // Set only after the table, whose "Work.Name" case needs the null pointer.
    c.Work = std::make_shared<City>(City{"Brussel", 1000});
    EXPECT_EQ(*ValueAtPath(c, "Work.Zip"), Value(1000));
    // The root may itself be a pointer to a record; the path is the same as for the record.
    const Contact* pointer = &c;
    EXPECT_EQ(*ValueAtPath(pointer, "Home.Name"), Value("Gent"));
}

TEST(MemberPath, BadMembersFail) {
    Contact c;
    struct Case {
        std::string path, error;
    };
    // The first three paths fail at a name that does not exist, the third because a string has no
    // members. The last three find their target, but it is a record or a vector and so no plain
    // value.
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
        // A bad path does not fail inside CompilePath here: the error arrives as the result of
        // calling the reader.
        auto compiled = CompilePath<Contact>(test.path)(c);
        ASSERT_FALSE(compiled) << test.path;
        EXPECT_EQ(compiled.error().Text(), test.error);
    }
    // The empty path names a plain root itself.
    EXPECT_EQ(*ValueAtPath(std::string("x"), ""), Value("x"));
}

// A record with methods (one of them failing), a function member and an embedded record with a
// method of its own.
struct Amounts {
    int Net = 0;
    // A fixed rate, so that Total can be worked out by hand from Net.
    int Rate() const { return 21; }
    static constexpr auto Fields() {
        return std::tuple{Field("Net", &Amounts::Net), Method("Rate", &Amounts::Rate)};
    }
};

struct Line {
    Amounts amounts;
    std::string Label;
    std::shared_ptr<City> Place;
    std::function<std::string()> Describe;
    std::function<int()> Unset;
    // Multiplies before it divides, to keep the integer result exact as long as possible: a Net of
    // 100 gives 100 * 121 / 100 = 121, and a Net of 5 gives 605 / 100 = 6.
    int Total() const { return amounts.Net * (100 + amounts.Rate()) / 100; }
    Result<std::string> Check() const {
        if (Label.empty()) return Fail("no label");
        return Label + " checked";
    }
    // Returns the City by value, so a path such as "Town.Name" goes on into the returned record
    // and not into a member of Line.
    Result<City> Town() const {
        if (!Place) return Fail("no place");
        return *Place;
    }
    static constexpr auto Fields() {
        // The name Label is listed twice, as a field and as a method bound to Total. Reading
        // "Label" must give the text "L1" and not 121.
        return std::tuple{Embed(&Line::amounts),         Field("Label", &Line::Label),
                          Field("Place", &Line::Place),  Field("Describe", &Line::Describe),
                          Field("Unset", &Line::Unset),  Method("Total", &Line::Total),
                          Method("Check", &Line::Check), Method("Town", &Line::Town),
                          Method("Label", &Line::Total)};  // a field wins over a method
    }
};

TEST(MemberPath, MethodsAndFunctionMembersAreCalled) {
    Line line;
    line.amounts.Net = 100;
    line.Label = "L1";
    line.Place = std::make_shared<City>(City{"Gent", 9000});
    line.Describe = [] { return std::string("described"); };
    struct Case {
        std::string path;
        // A Result, so that one table can hold both expected values and expected failures.
        Result<Value> want;
    };
    const std::vector<Case> cases = {
        {"Total", Value(121)},
        {"Rate", Value(21)},  // a method of the embedded record
        {"Check", Value("L1 checked")},
        {"Town.Name", Value("Gent")},
        {"Describe", Value("described")},
        {"Unset", Value()},  // a function member left empty reads null
        {"Label", Value("L1")},
        {"Total.Digits", Fail(ErrBadMember("Digits", "Total.Digits"))},
        {"Missing", Fail(ErrBadMember("Missing", "Missing"))},
    };
    for (const Case& test : cases) {
        for (const auto& got : {ValueAtPath(line, test.path), CompilePath<Line>(test.path)(line)}) {
            // Both sides must agree on success first; only then may either branch below read a
            // value or an error from both.
            ASSERT_EQ(got.has_value(), test.want.has_value()) << test.path;
            if (got) {
                EXPECT_EQ(*got, *test.want) << test.path;
            } else {
                EXPECT_EQ(got.error().Text(), test.want.error().Text()) << test.path;
            }
        }
    }

    // A method's error is the value's error.
    line.Label.clear();
    // With Place empty, Town fails, and "Town.Name" must report that error. This differs from a
    // null pointer field on the way, which reads null.
    line.Place.reset();
    for (const auto& [path, error] : std::vector<std::pair<std::string, std::string>>{
             {"Check", "no label"}, {"Town.Name", "no place"}}) {
        for (const auto& got : {ValueAtPath(line, path), CompilePath<Line>(path)(line)}) {
            ASSERT_FALSE(got) << path;
            EXPECT_EQ(got.error().Text(), error);
        }
    }
}

// The embedded Net comes first, in the place of its Embed entry, and no method shows up among the
// names.
TEST(MemberPath, FieldWalksSkipMethods) {
    EXPECT_EQ(FieldNames<Line>(),
              (std::vector<std::string_view>{"Net", "Label", "Place", "Describe", "Unset"}));
    Line line;
    int methods = 0;
    // The method named Label is counted too, although a path with that name reads the field.
    ForEachMethodAccess<Line>([&](std::string_view, auto) { ++methods; });
    EXPECT_EQ(methods, 5);  // Rate of the embedded record, Total, Check, Town, Label
}

TEST(MemberPath, CompiledPathsFollowPointersToRecords) {
    // Compiled before the record exists: the reader takes the record anew at each call, and a null
    // root reads null like any null on the way.
    const PathReader<const Contact*> reader = CompilePath<const Contact*>("Home.Zip");
    Contact c;
    c.Home.Zip = 9000;
    EXPECT_EQ(*reader(&c), Value(9000));
    EXPECT_EQ(*reader(nullptr), Value());
}

}  // namespace
}  // namespace data
