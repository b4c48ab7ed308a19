/*
 * Checks how a DataSource reaches the fields of records and the entries of maps by a dotted path,
 * and what reading and writing through such a field does. The local Order and Address types
 * declare their fields in a static Fields() and between them cover plain numbers, an enum, a
 * nested record, shared and owning pointers, a map and a method. Most tests build a DataSource on
 * a local object, fetch a field through the helper, write or read a std::any, and then look at the
 * object itself to see the effect.
 */
#include "data/DataSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace data {
namespace {

enum class PayKind { Cash, Card };

struct Address {
    std::string City;
    static constexpr auto Fields() { return std::tuple{Field("City", &Address::City)}; }
};

// The defaults matter to the tests: Small starts at 7 so that a refused write can be told from one
// that stored 0, and Units starts at 3 so that a stored 0 shows.
struct Order {
    int Count = 0;
    std::uint8_t Small = 7;
    unsigned Units = 3;
    long long Big = 0;
    double Price = 0;
    float Ratio = 0;
    std::string Pay;
    PayKind Kind = PayKind::Cash;
    Address Home;
    std::shared_ptr<Address> Work;
    std::unique_ptr<Address> Owned;
    AnyMap Extra;
    std::string Label() const { return "#" + std::to_string(Count); }
    static constexpr auto Fields() {
        // A path uses the name given here, not the member's: Pay is reached as "Method", while
        // "Label" is a method that is read like a field.
        return std::tuple{Field("Count", &Order::Count), Field("Small", &Order::Small),
                          Field("Units", &Order::Units), Field("Big", &Order::Big),
                          Field("Price", &Order::Price), Field("Ratio", &Order::Ratio),
                          Field("Method", &Order::Pay),  Field("Kind", &Order::Kind),
                          Field("Home", &Order::Home),   Field("Work", &Order::Work),
                          Field("Owned", &Order::Owned), Field("Extra", &Order::Extra),
                          Method("Label", &Order::Label)};
    }
};

// EXPECT records a failure without ending the test, so a bad path gives null here. A caller that
// must not go on with null wraps the result in ASSERT_TRUE.
std::shared_ptr<DataField> field(const DataSource& source, std::string_view path) {
    auto f = source.Field(path);
    EXPECT_TRUE(f) << path << ": " << (f ? "" : f.error().Text());
    return f ? *f : nullptr;
}

TEST(DataSource, KindsOfSources) {
    Order order;
    Order* pointer = &order;
    AnyMap map;
    EXPECT_TRUE(DataSource().IsNull());
    EXPECT_EQ(DataSource(&order).GetKind(), DataSource::Kind::Record);
    EXPECT_EQ(DataSource(&map).GetKind(), DataSource::Kind::Map);
    // A pointer to a pointer, or to anything that is no record, is refused.
    EXPECT_EQ(DataSource(&pointer).GetKind(), DataSource::Kind::Other);
    int number = 0;
    EXPECT_EQ(DataSource(&number).GetKind(), DataSource::Kind::Other);
    EXPECT_EQ(DataSource::Other<Order>().GetKind(), DataSource::Kind::Other);
    // A null pointer with a record type still says which record it would be, so it is a null
    // record and not merely an empty source.
    EXPECT_TRUE(DataSource(static_cast<Order*>(nullptr)).IsNullRecord());

    EXPECT_TRUE(DataSource(&order).SameAs(DataSource(&order)));
    Order other;
    EXPECT_FALSE(DataSource(&order).SameAs(DataSource(&other)));
    EXPECT_FALSE(DataSource(&map).SameAs(DataSource(&map)));  // maps never compare
    EXPECT_TRUE(DataSource().SameAs(DataSource(nullptr)));
    EXPECT_EQ(ErrInvalidDataSource().Message(),
              "dataSource must be a pointer to a record or a map of names to values");
}

// A double is cut toward zero before it is stored, and the range is judged with the fraction
// dropped: 255.9 fits a uint8 as 255 and -0.5 fits an unsigned as 0, but 300.0 and -1.0 are
// refused. The two Big cases lie on either side of the int64 limit, about 9.223e18. NaN fits no
// integer, and enums and strings take no double at all.
TEST(DataSource, FloatIntoNumericMembers) {
    struct Case {
        const char* path;
        double value;
        std::string want;  // the member afterwards, or the error
    };
    const Case cases[] = {
        {"Count", 2.9, "2"},
        {"Count", -2.9, "-2"},
        {"Count", 3e10, "Can't convert float64 to int."},
        {"Count", NAN, "Can't convert float64 to int."},
        {"Small", 255.9, "255"},
        {"Small", 300.0, "Can't convert float64 to uint8."},
        {"Small", -1.0, "Can't convert float64 to uint8."},
        {"Small", NAN, "Can't convert float64 to uint8."},
        {"Units", -0.5, "0"},
        {"Big", 9.2e18, "9200000000000000000"},
        {"Big", 9.3e18, "Can't convert float64 to int64."},
        {"Kind", 1.0, "Can't convert float64 to data::PayKind."},
        {"Method", 1.0, "Can't convert float64 to string."},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps one write from hiding the result of the next.
        Order order;
        DataSource source(&order);
        auto f = field(source, c.path);
        ASSERT_TRUE(f);
        const std::any before = f->Get();
        auto s = f->Set(std::any(c.value));
        std::string got;
        if (!s) {
            got = s.error().Message();
            // A failed write leaves the member.
            EXPECT_EQ(AnyTypeName(f->Get()), AnyTypeName(before));
        }
        std::any now = f->Get();
        if (s) {
            // The pointer form of any_cast gives null unless the type is exactly the one held, so
            // at most one of these lines sets the text. Big therefore needs long long: where
            // std::int64_t is long, a cast to that would miss it.
            if (auto* v = std::any_cast<int>(&now)) got = std::to_string(*v);
            if (auto* v = std::any_cast<std::uint8_t>(&now)) got = std::to_string(*v);
            if (auto* v = std::any_cast<unsigned>(&now)) got = std::to_string(*v);
            if (auto* v = std::any_cast<long long>(&now)) got = std::to_string(*v);
        }
        EXPECT_EQ(got, c.want) << c.path << " " << c.value;
    }
    Order order;
    DataSource source(&order);
    // The loop compares only type names after a refusal; here the value itself must still be the
    // default 7.
    ASSERT_FALSE(field(source, "Small")->Set(std::any(300.0)));
    EXPECT_EQ(order.Small, 7);
    // A float has no range check like the integers: 1e300 is above its largest value, about
    // 3.4e38, and is expected to become infinity instead of an error.
    ASSERT_TRUE(field(source, "Ratio")->Set(std::any(1e300)));
    EXPECT_TRUE(std::isinf(order.Ratio));
    ASSERT_TRUE(field(source, "Price")->Set(std::any(2.5)));
    EXPECT_EQ(order.Price, 2.5);
}

TEST(DataSource, OtherValuesMustFit) {
    Order order;
    DataSource source(&order);
    ASSERT_TRUE(field(source, "Method")->Set(std::any(std::string("card"))));
    EXPECT_EQ(order.Pay, "card");
    ASSERT_TRUE(field(source, "Kind")->Set(std::any(PayKind::Card)));
    EXPECT_EQ(order.Kind, PayKind::Card);
    ASSERT_TRUE(field(source, "Big")->Set(std::any(5)));  // an int into an int64
    EXPECT_EQ(order.Big, 5);
    // Two kinds of refusal have different messages: a number that doesn't fit the member "can't
    // convert", while a type with no conversion to it "is not assignable".
    auto s = field(source, "Small")->Set(std::any(-3));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(), "Can't convert int to uint8.");
    s = field(source, "Count")->Set(std::any(std::string("x")));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(), "value of type string is not assignable to type int");
    EXPECT_EQ(std::any_cast<int>(field(source, "Count")->Zero()), 0);
}

TEST(DataSource, PathsThroughRecordsPointersAndMaps) {
    Order order;
    order.Home.City = "Gent";
    DataSource source(&order);
    EXPECT_EQ(std::any_cast<std::string>(source.Read("Home.City")->Get()), "Gent");
    ASSERT_TRUE(field(source, "Home.City")->Set(std::any(std::string("Brugge"))));
    EXPECT_EQ(order.Home.City, "Brugge");

    // A null pointer on the way reads nothing and can't be written.
    auto work = field(source, "Work.City");
    EXPECT_FALSE(work->CanSet());
    EXPECT_FALSE(work->Get().has_value());
    order.Work = std::make_shared<Address>(Address{"Leuven"});
    // The field is fetched again, now that Work points at a record.
    EXPECT_EQ(std::any_cast<std::string>(field(source, "Work.City")->Get()), "Leuven");

    // A method reads but does not write.
    order.Count = 4;
    auto label = field(source, "Label");
    EXPECT_EQ(std::any_cast<std::string>(label->Get()), "#4");
    EXPECT_FALSE(label->CanSet());

    // Through a pointer that owns its record; the pointer itself can't be copied out.
    order.Owned = std::make_unique<Address>(Address{"Mons"});
    EXPECT_EQ(std::any_cast<std::string>(field(source, "Owned.City")->Get()), "Mons");
    EXPECT_FALSE(field(source, "Owned")->CanSet());

    auto bad = source.Field("Home.Town");
    ASSERT_FALSE(bad);
    // The message names the step that failed as well as the whole path, so a long path shows where
    // it broke.
    EXPECT_EQ(bad.error().Message(), "bad member: 'Town', path: 'Home.Town'");
    EXPECT_FALSE(source.Field("Nope"));
}

TEST(DataSource, MapEntriesAreCreatedAndRemoved) {
    AnyMap map;
    DataSource source(&map);
    auto name = field(source, "Name");
    EXPECT_TRUE(name->CanSet());
    EXPECT_FALSE(name->Get().has_value());  // a missing key reads null
    ASSERT_TRUE(name->Set(std::any(std::string("Ann"))));
    EXPECT_EQ(std::any_cast<std::string>(map.at("Name")), "Ann");
    ASSERT_TRUE(name->Set(std::any()));  // null removes the key
    EXPECT_FALSE(map.contains("Name"));

    // Nested maps are followed.
    map["Inner"] = AnyMap{{"X", 1.5}};
    EXPECT_EQ(std::any_cast<double>(source.Read("Inner.X")->Get()), 1.5);
    // The write must reach the AnyMap inside the std::any, not a copy of it; the reference cast
    // below looks into the original.
    ASSERT_TRUE(field(source, "Inner.Y")->Set(std::any(2)));
    EXPECT_EQ(std::any_cast<int>(std::any_cast<AnyMap&>(map["Inner"]).at("Y")), 2);

    // A map inside a record.
    Order order;
    DataSource record(&order);
    ASSERT_TRUE(field(record, "Extra.Note")->Set(std::any(std::string("n"))));
    EXPECT_EQ(std::any_cast<std::string>(order.Extra.at("Note")), "n");
}

TEST(DataSource, ReadOnlyThroughConstPointers) {
    // The const object makes &order a pointer to const, which is what turns writing off. The
    // double 1.0 would fit Count otherwise, so the refusal below comes from constness alone.
    const Order order;
    DataSource source(&order);
    auto count = field(source, "Count");
    EXPECT_FALSE(count->CanSet());
    EXPECT_FALSE(count->Set(std::any(1.0)));
    const AnyMap map{{"A", 1}};
    EXPECT_EQ(std::any_cast<int>(DataSource(&map).Read("A")->Get()), 1);
}

TEST(DataSource, TypeNames) {
    EXPECT_EQ(AnyTypeName(std::any()), "<none>");
    EXPECT_EQ(AnyTypeName(std::any(1)), "int");
    // The names tell widths apart and don't depend on which built-in type stands behind
    // std::int64_t.
    EXPECT_EQ(AnyTypeName(std::any(std::int64_t(1))), "int64");
    EXPECT_EQ(AnyTypeName(std::any(std::uint8_t(1))), "uint8");
    EXPECT_EQ(AnyTypeName(std::any(1.0)), "float64");
    EXPECT_EQ(AnyTypeName(std::any(1.0f)), "float32");
    EXPECT_EQ(AnyTypeName(std::any(std::string())), "string");
    EXPECT_EQ(AnyTypeName(std::any(PayKind::Card)), "data::PayKind");
    EXPECT_EQ(AnyToFloat64(std::any(std::uint16_t(7))), 7.0);
    // An enum, a bool and an empty value give no number, though C++ itself would turn a bool into
    // 1.0.
    EXPECT_FALSE(AnyToFloat64(std::any(PayKind::Card)));
    EXPECT_FALSE(AnyToFloat64(std::any(true)));
    EXPECT_FALSE(AnyToFloat64(std::any()));
}

}  // namespace
}  // namespace data
