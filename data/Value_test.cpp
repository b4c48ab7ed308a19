/*
 * Pins down the rules of Value: which kind a constructor picks, when two values are equal and how
 * they are ordered. Equality and order are tested apart because they differ, as equivalent values
 * need not be equal. The ordering is checked by chosen pairs and then by trying all triples from a
 * mixed list, since sorting relies on it.
 */
#include "data/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace data {
namespace {

// The kind follows from the static type of the argument, so a change to the constructors or their
// constraints shows up here first.
TEST(Value, KeepsExactType) {
    EXPECT_EQ(Value(1).GetKind(), Value::Kind::Int32);
    EXPECT_EQ(Value(1.0).GetKind(), Value::Kind::Float64);
    EXPECT_EQ(Value(1.0f).GetKind(), Value::Kind::Float32);
    EXPECT_EQ(Value(std::int64_t{1}).GetKind(), Value::Kind::Int64);
    EXPECT_EQ(Value(std::uint8_t{1}).GetKind(), Value::Kind::Uint8);
    EXPECT_EQ(Value(std::int16_t{1}).GetKind(), Value::Kind::Int16);
    EXPECT_EQ(Value(1u).GetKind(), Value::Kind::Uint32);
    // Expects a 64-bit size_t; the integer constructor goes by width and signedness, not by the
    // name of the type.
    EXPECT_EQ(Value(std::size_t{1}).GetKind(), Value::Kind::Uint64);
    EXPECT_EQ(Value(true).GetKind(), Value::Kind::Bool);
    EXPECT_EQ(Value("x").GetKind(), Value::Kind::Text);
    EXPECT_EQ(Value().GetKind(), Value::Kind::Null);
    EXPECT_EQ(Value(nullptr).GetKind(), Value::Kind::Null);
    // The cast selects the const char* constructor, which must turn a null pointer into null
    // instead of reading from it.
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).GetKind(), Value::Kind::Null);
    EXPECT_EQ(Value(Time()).GetKind(), Value::Kind::Time);
    EXPECT_EQ(Value(Error("bad")).GetKind(), Value::Kind::Error);

    char buffer[] = "mutable";
    // Both the const char* constructor and the deleted pointer template accept a char*; the
    // non-template one wins, so this compiles.
    EXPECT_EQ(Value(static_cast<char*>(buffer)), Value("mutable"));
    // Without the deleted template an int* would convert to bool and be stored as true.
    static_assert(!std::is_constructible_v<Value, int*>);
    // The integer constructor excludes char, and the conversions to bool, float and double that
    // remain are ambiguous.
    static_assert(!std::is_constructible_v<Value, char>);
    // Equal numbers of different kinds are different values; there is no numeric promotion.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(std::int64_t{1}));
    EXPECT_EQ(Value(1), Value(1));
    EXPECT_EQ(Value("a"), Value(std::string("a")));
    EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
    ASSERT_NE(Value(1).If<std::int32_t>(), nullptr);
    // The temporary lives until the end of the full expression, so the pointer from If is still
    // valid when it is read.
    EXPECT_EQ(*Value(7).If<std::int32_t>(), 7);
    EXPECT_EQ(Value(7).If<double>(), nullptr);
    // Errors are held by shared pointer, yet If hands out the error itself.
    EXPECT_EQ(Value(Error("bad")).If<Error>()->Message(), "bad");
    EXPECT_EQ(Value(2.5).TypeName(), "float64");
}

// The variant is as large as its largest alternative plus the index. Errors and rationals sit
// behind pointers and so cannot enlarge it; a big new alternative stored directly would break this
// limit.
TEST(Value, SmallAndCheapToCopy) {
    EXPECT_LE(sizeof(Value), 48u);
}

TEST(Value, LessFollowsTheTableOrder) {
    const auto asc = SortAscending, desc = SortDescending;
    const Value err(Error("e")), null;
    // Errors first, then nulls, in ascending order; the reverse in descending order.
    EXPECT_TRUE(less(err, Value(1), asc));
    EXPECT_FALSE(less(err, Value(1), desc));
    EXPECT_TRUE(less(Value(1), err, desc));
    // A value is never less than itself, which the sort algorithms rely on.
    EXPECT_FALSE(less(err, err, asc));
    EXPECT_TRUE(less(null, Value(1), asc));
    EXPECT_TRUE(less(Value(1), null, desc));  // a number and a null, descending
    EXPECT_FALSE(less(null, null, asc));
    EXPECT_FALSE(less(null, null, desc));
    EXPECT_TRUE(less(err, null, asc));
    // Values of one type by their own order.
    EXPECT_TRUE(less(Value("B"), Value("a"), asc));  // byte-wise
    // The first byte, 0xC3, must count as 195, after 'a' at 97. Compared as signed chars it would
    // be -61 and sort first.
    EXPECT_TRUE(less(Value("a"), Value("\xc3\xa9"), asc));
    EXPECT_TRUE(less(Value(-5), Value(3), asc));
    EXPECT_TRUE(less(Value(3), Value(-5), desc));
    // The upper value has its top bit set, so a comparison that went through a signed type would
    // see a negative number.
    EXPECT_TRUE(less(Value(std::uint64_t{1}), Value(std::uint64_t{1} << 63), asc));
    EXPECT_TRUE(less(Value(false), Value(true), asc));
    EXPECT_TRUE(less(Value(1.5f), Value(2.5f), asc));
    EXPECT_FALSE(less(Value(2), Value(2), asc));
    EXPECT_FALSE(less(Value(2), Value(2), desc));
    const Time early, later = Time::UnixFixed(0, 0, 3600);
    EXPECT_TRUE(less(Value(early), Value(later), asc));
    // The two differ in their offset only, and the order looks at the instant.
    EXPECT_FALSE(less(Value(later), Value(later.InFixed(-7200)), asc));  // same instant
}

// The order must be a strict weak ordering over values of mixed kinds, including values the
// table order leaves unordered (different types, not-a-number).
TEST(Value, OrderIsAStrictWeakOrdering) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The list mixes near neighbours on purpose: the number one in several kinds, both zeros,
    // not-a-numbers of two widths and of either sign, errors with different texts, one instant at
    // two offsets, and 2/3 next to 4/6.
    const std::vector<Value> values = {
        Value(),
        Value(Error("a")),
        Value(Error("b")),
        Value(1),
        Value(2),
        Value(-1),
        Value(1.0),
        Value(nan),
        Value(-nan),
        Value(inf),
        Value(-inf),
        Value(0.0),
        Value(-0.0),
        Value(std::numeric_limits<float>::quiet_NaN()),
        Value(1.0f),
        Value(true),
        Value(false),
        Value(""),
        Value("a"),
        Value("A"),
        Value("a1"),
        Value(std::int8_t{-3}),
        Value(std::uint16_t{3}),
        Value(std::int64_t{1}),
        Value(std::uint64_t{18446744073709551615u}),
        Value(Time()),
        Value(Time::UnixFixed(10, 0, 0)),
        Value(Time::UnixFixed(10, 0, 3600)),
        Value(Rational(2, 3)),
        Value(Rational(-5, 2)),
        Value(Rational(4, 6)),
    };
    // The 31 values give 29,791 triples for each order, few enough to try them all.
    for (auto order : {SortAscending, SortDescending}) {
        auto lt = [order](const Value& a, const Value& b) { return less(a, b, order); };
        // Equivalent means less in neither direction; it is weaker than ==, which tells two errors
        // with different texts apart.
        auto equiv = [&](const Value& a, const Value& b) { return !lt(a, b) && !lt(b, a); };
        for (const auto& a : values) {
            // Irreflexive: this would fail if less were built on "not greater".
            EXPECT_FALSE(lt(a, a));
            for (const auto& b : values) {
                // Asymmetric: two values cannot each come before the other.
                if (lt(a, b)) {
                    EXPECT_FALSE(lt(b, a));
                }
                for (const auto& c : values) {
                    // Transitive, also across kinds, where the order of the kinds decides.
                    if (lt(a, b) && lt(b, c)) {
                        EXPECT_TRUE(lt(a, c));
                    }
                    // Equivalence has to be transitive as well. If a not-a-number were equivalent
                    // to every number, 1.0 and inf would have to be equivalent too, and std::sort
                    // would have undefined behaviour.
                    if (equiv(a, b) && equiv(b, c)) {
                        EXPECT_TRUE(equiv(a, c));
                    }
                }
            }
        }
    }
}

// Values of different types keep a fixed order instead of being unordered, and not-a-number
// sorts before the other numbers.
TEST(Value, MixedTypesHaveAFixedOrder) {
    // Exactly one of the two directions holds, so values of different kinds are never equivalent.
    EXPECT_NE(less(Value(1), Value("a")), less(Value("a"), Value(1)));
    EXPECT_TRUE(less(Value(1), Value("a")));
    EXPECT_TRUE(less(Value("a"), Value(1), SortDescending));
    // Even a number close to the lowest double comes after not-a-number.
    EXPECT_TRUE(less(Value(std::nan("")), Value(-1e300)));
    EXPECT_EQ(Compare(Value(0.0), Value(-0.0)), 0);
}

TEST(Value, RationalsAreExactAndOrderedByValue) {
    const Value twoThirds(Rational(2, 3));
    EXPECT_EQ(twoThirds.GetKind(), Value::Kind::Rational);
    EXPECT_EQ(twoThirds.TypeName(), "rational");
    ASSERT_NE(twoThirds.If<Rational>(), nullptr);
    EXPECT_EQ(*twoThirds.If<Rational>(), Rational(4, 6));
    // The two values hold separate rational objects, so equality has to look through the pointers;
    // 4/6 equals 2/3 by value.
    EXPECT_EQ(twoThirds, Value(Rational(4, 6)));
    EXPECT_NE(twoThirds, Value(Rational(1, 3)));
    EXPECT_NE(Value(Rational(1)), Value(1));  // another kind
    EXPECT_EQ(twoThirds.If<double>(), nullptr);
    EXPECT_TRUE(less(Value(Rational(1, 3)), twoThirds));
    EXPECT_FALSE(less(twoThirds, Value(Rational(1, 3))));
    EXPECT_TRUE(less(twoThirds, Value(Rational(1, 3)), SortDescending));
    EXPECT_EQ(Compare(twoThirds, Value(Rational(4, 6))), 0);
    // A big numerator stays exact.
    const Rational big =
        Rational(boost::multiprecision::cpp_int("123456789012345678901234567890"), 7);
    // The sum exceeds big by one millionth while big is about 1.76e28. A double keeps some 16
    // digits, so a comparison through double would see a tie.
    EXPECT_TRUE(less(Value(big), Value(Rational(big + Rational(1, 1000000)))));
}

}  // namespace
}  // namespace data
