/*
 * Checks when properties call their setters, how they follow and change sources, and what they
 * refuse. The holders pair a property with a publisher and a plain value, so a test can read the
 * value and the setter count directly. Their setters publish, which is what carries a value from
 * one holder to another that follows it.
 */
#include "gui/core/property.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

// A property over a plain value that counts its setter calls and publishes its change.
struct Holder {
    PropertyValue value;
    int sets = 0;
    // Declared before prop, whose initializer already asks it for the event.
    EventPublisher changed;
    ValueProperty prop{[this] { return value; },
                       [this](const PropertyValue& v) -> data::Status {
                           ++sets;
                           // Stored before publishing, because followers read the value back
                           // through Get() while the event runs.
                           value = v;
                           changed.Publish();
                           return {};
                       },
                       changed.Event()};
};

struct BoolHolder {
    bool value = false;
    int sets = 0;
    EventPublisher changed;
    BoolProperty prop{[this] { return value; },
                      [this](bool v) -> data::Status {
                          ++sets;
                          value = v;
                          changed.Publish();
                          return {};
                      },
                      changed.Event()};
};

// Assigning value tells nobody; a test has to call changed.Publish() itself for followers to read
// it.
struct TestExpression : Expression {
    PropertyValue value;
    EventPublisher changed;
    gui::Event& Changed() override { return changed.Event(); }
    PropertyValue Value() const override { return value; }
};

TEST(Properties, SetSkipsOnlyEqualValuesOfTheSameType) {
    Holder h;
    h.value = 1;
    ASSERT_TRUE(h.prop.Set(1));
    EXPECT_EQ(h.sets, 0);
    // Equal as a number, but a double in place of the int held, so the setter runs.
    ASSERT_TRUE(h.prop.Set(1.0));
    EXPECT_EQ(h.sets, 1);
    BoolHolder b;
    ASSERT_TRUE(b.prop.Set(false));
    // Goes through the overload for any value, the line before through the one for bool; each adds
    // one call.
    ASSERT_TRUE(b.prop.Set(PropertyValue(false)));
    EXPECT_EQ(b.sets, 2);  // a boolean property always calls its setter
}

TEST(Properties, SourceCyclesAreRefused) {
    Holder a, b;
    ASSERT_TRUE(a.prop.SetSource(&b.prop));
    // The walk starts at a, goes on to a's source and finds b there.
    EXPECT_EQ(b.prop.SetSource(&a.prop).error().Message(), "source cycle");
    EXPECT_EQ(a.prop.SetSource(&a.prop).error().Message(), "source cycle");
    BoolHolder x, y;
    // The cast picks one base: a BoolProperty pointer converts to both Property and Condition,
    // which would make the PropertySource constructors ambiguous.
    ASSERT_TRUE(x.prop.SetSource(static_cast<Condition*>(&y.prop)));
    EXPECT_EQ(y.prop.SetSource(static_cast<Condition*>(&x.prop)).error().Message(), "source cycle");
}

TEST(Properties, ReplacedSourceNoLongerReachesTheProperty) {
    Holder target, p1, p2;
    ASSERT_TRUE(target.prop.SetSource(&p1.prop));
    ASSERT_TRUE(p1.prop.Set(std::string("one")));
    EXPECT_EQ(std::any_cast<std::string>(target.value), "one");
    // p2 is still empty, so the target takes the empty value at once and "one" is gone.
    ASSERT_TRUE(target.prop.SetSource(&p2.prop));
    ASSERT_TRUE(p1.prop.Set(std::string("stale")));
    ASSERT_TRUE(p2.prop.Set(std::string("two")));
    EXPECT_EQ(std::any_cast<std::string>(target.value), "two");
}

TEST(Properties, InvalidSourcesKeepTheOldOne) {
    Holder h;
    ASSERT_TRUE(h.prop.SetSource("Name"));
    // Refused before source_ is replaced, so the text "Name" is still there afterwards.
    EXPECT_EQ(h.prop.SetSource(PropertySource::Other(5)).error().Message(), "invalid source type");
    EXPECT_EQ(std::get<std::string>(h.prop.Source().source), "Name");
    BoolHolder b;
    auto s = b.prop.SetSource(PropertySource::Other(5));
    ASSERT_FALSE(s);
    // The type name comes from typeid and differs between compilers, so only the start is
    // compared.
    EXPECT_TRUE(s.error().Message().starts_with("invalid source: \"5\" of type "));
}

TEST(Properties, BooleanPropertyIgnoresExpressionValuesThatAreNoBooleans) {
    BoolHolder b;
    TestExpression e;
    e.value = true;
    ASSERT_TRUE(b.prop.SetSource(&e));
    EXPECT_TRUE(b.value);
    e.value = std::string("yes");
    e.changed.Publish();
    EXPECT_TRUE(b.value);
    // Shows that the handler is still attached after a value that it skipped.
    e.value = false;
    e.changed.Publish();
    EXPECT_FALSE(b.value);
}

TEST(Properties, ReadOnlyPropertiesRefuseWritesSourcesAndValidators) {
    EventPublisher changed;
    // The null setter makes an empty function, and that alone makes the property read-only.
    ValueProperty ro([] { return PropertyValue(3); }, nullptr, changed.Event());
    EXPECT_TRUE(ro.ReadOnly());
    EXPECT_FALSE(ro.Validatable());
    EXPECT_EQ(ro.Set(4).error().Message(), "read-only property");
    EXPECT_EQ(ro.SetSource("x").error().Message(), "read-only property");
    EXPECT_EQ(ro.SetValidator(nullptr).error().Message(), "read-only property");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ro.Source().source));
    BoolHolder b;
    // This property has a setter, so the refusal comes from its being boolean, not from being
    // read-only.
    EXPECT_EQ(b.prop.SetValidator(nullptr).error().Message(), "property not validatable");
}

}  // namespace
}  // namespace gui
