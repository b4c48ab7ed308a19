// Binding texts over named widgets, binders and expressions: conditions that follow check boxes,
// properties named whole, paths into a binder's data, and the faults of broken descriptions.

#include <map>
#include <memory>
#include <string>

#include "data/DataSource.h"
#include "gui/controls/checkbox.h"
#include "gui/core/bindingexpression.h"
#include "gui/core/databinder.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::MustNew;

// The record behind the binder. The names given in Fields() are the ones the binding texts use, as
// in "db.Count" or "root.Name".
struct Account {
    int Count = 0;
    std::string Name;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Count", &Account::Count),
                          data::Field("Name", &Account::Name)};
    }
};

// Two named check boxes, a named binder over an account and a named expression.
struct NamedScope {
    // The resolver lambdas capture this, so a copied or moved NamedScope would carry a scope that
    // still looks into the old object. Tests therefore keep it as one local and pass t.scope by
    // reference.
    NamedScope() {
        EXPECT_TRUE(form.Create());
        cb1 = MustNew(CheckBox::New(*form.ClientComposite()));
        cb2 = MustNew(CheckBox::New(*form.ClientComposite()));
        cb1->SetName("cb1");
        cb2->SetName("cb2");
        // The binder gets the address of the account, so tests change the fields directly and then
        // call Reset to make the change known.
        EXPECT_TRUE(binder->SetDataSource(&account));
        scope.window = [this](std::string_view name) -> WindowBase* {
            if (name == "cb1") return cb1;
            if (name == "cb2") return cb2;
            return nullptr;
        };
        scope.dataBinder = [this](std::string_view name) -> DataBinder* {
            return name == "db" ? binder.get() : nullptr;
        };
        scope.expression = [this](std::string_view name) -> Expression* {
            return name == "root" ? &binder->RootExpression() : nullptr;
        };
    }
    // The form is disposed in the destructor body, while the binder, account and scope still
    // exist, because members are destroyed only after the body has run.
    ~NamedScope() { form.Dispose(); }
    FormBase form;
    CheckBox* cb1 = nullptr;
    CheckBox* cb2 = nullptr;
    Account account;
    std::shared_ptr<DataBinder> binder = DataBinder::New();
    BindingScope scope;
};

// Turns the fault thrown for a broken text into its message. A text that is accepted gives "no
// fault", so a failed comparison shows what happened.
std::string faultOf(std::string_view text, const BindingScope& scope) {
    try {
        (void)ConditionOrProperty(text, scope);
    } catch (const data::Fault& fault) {
        return fault.error().Message();
    }
    return "no fault";
}

TEST_F(GuiTest, ConditionOverTwoCheckBoxesChangesWhenItFlips) {
    NamedScope t;
    BindingTarget target = ConditionOrProperty("cb1.Checked && cb2.Checked", t.scope);
    Condition* condition = target.AsCondition();
    ASSERT_NE(condition, nullptr);
    EXPECT_FALSE(condition->Satisfied());
    int changes = 0;
    condition->Changed().Attach([&] { ++changes; });
    // The boxes flip four times here, but the condition only twice: it becomes true when cb2 is
    // checked in the second step and false when cb1 is unchecked in the third. Changed must fire
    // for those two flips alone, hence the 2 below.
    const std::pair<bool, bool> steps[] = {
        {true, false}, {true, true}, {false, true}, {false, false}};
    for (auto [a, b] : steps) {
        t.cb1->SetChecked(a);
        t.cb2->SetChecked(b);
        EXPECT_EQ(condition->Satisfied(), a && b);
    }
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(std::get<Condition*>(target.Source().source), condition);
    EXPECT_EQ(static_cast<BindingExpression*>(target.expression.get())->String(),
              "cb1.Checked && cb2.Checked");
}

TEST_F(GuiTest, AWholePropertyReferenceIsThePropertyItself) {
    NamedScope t;
    BindingTarget target = ConditionOrProperty("cb1.Checked", t.scope);
    // No expression is built for a plain property reference; the target holds the very Property
    // object that the widget registered.
    EXPECT_EQ(target.property, t.cb1->Property("Checked"));
    EXPECT_EQ(target.expression, nullptr);
    EXPECT_EQ(std::get<Property*>(target.Source().source), t.cb1->Property("Checked"));
}

TEST_F(GuiTest, BrokenBindingTextsAreFaults) {
    NamedScope t;
    EXPECT_EQ(faultOf("cb1.Nope", t.scope), "invalid sub expression: \"cb1.Nope\"");
    // The message quotes only the path that could not be resolved, without the "!" in front of it.
    EXPECT_EQ(faultOf("!cb2.Nope", t.scope), "invalid sub expression: \"cb2.Nope\"");
    std::string syntax = faultOf("cb1.Checked &&", t.scope);
    // rfind with position 0 tests for a prefix, so the parser's own detail after the colon is left
    // open.
    EXPECT_EQ(syntax.rfind("invalid expression \"cb1.Checked &&\": ", 0), 0u) << syntax;
}

TEST_F(GuiTest, TextsThatNameNothingArePlainDataPaths) {
    NamedScope t;
    // The scope knows none of these names, so the result is a null target and not a fault. In
    // "cb1.Nope" the first name is known and only the member is missing, which is a fault.
    for (const char* text : {"Name", "Title.Font.Family", ""}) {
        BindingTarget target = ConditionOrProperty(text, t.scope);
        EXPECT_TRUE(target.IsNull()) << text;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(target.Source().source));
    }
}

TEST_F(GuiTest, BinderPathsFollowTheBindersResets) {
    NamedScope t;
    t.account.Count = 2;
    BindingTarget target = ConditionOrProperty("db.Count * 10", t.scope);
    ASSERT_NE(target.expression, nullptr);
    // Arithmetic yields a value but no condition; the comparison further down does yield one.
    EXPECT_EQ(target.AsCondition(), nullptr);
    auto value = target.expression->Value();
    EXPECT_EQ(std::any_cast<std::int64_t>(value), 20);
    int changes = 0;
    target.expression->Changed().Attach([&] { ++changes; });
    // Writing to the plain struct notifies nobody. The Reset that follows raises Changed once, and
    // the value goes from 2 * 10 = 20 to 3 * 10 = 30.
    t.account.Count = 3;
    ASSERT_TRUE(t.binder->Reset());  // no widgets: only the expressions change
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(std::any_cast<std::int64_t>(target.expression->Value()), 30);
    // Every binding of the same binder path shares one expression.
    EXPECT_EQ(t.binder->Expression("Count"), t.binder->Expression("Count"));
    // A bare path keeps the field's own type, int, whereas the arithmetic above gave std::int64_t.
    EXPECT_EQ(std::any_cast<int>(t.binder->Expression("Count")->Value()), 3);

    // A named expression's members, and a condition over a binder path.
    BindingTarget named = ConditionOrProperty("root.Name == \"x\"", t.scope);
    ASSERT_NE(named.AsCondition(), nullptr);
    EXPECT_FALSE(named.AsCondition()->Satisfied());
    t.account.Name = "x";
    ASSERT_TRUE(t.binder->Reset());
    EXPECT_TRUE(named.AsCondition()->Satisfied());
}

TEST_F(GuiTest, APropertyPathWithMoreMembersReadsBelowTheProperty) {
    NamedScope t;
    // A property whose value is a map: "w.Value.Key" reads below it.
    auto* holder = MustNew(Composite::New(*t.form.ClientComposite()));
    data::AnyMap map{{"Key", std::string("v")}};
    EventPublisher changed;
    holder->MustRegisterProperty(
        "Value", std::make_unique<ValueProperty>(
                     [&map]() -> PropertyValue { return map; },
                     [](const PropertyValue&) -> data::Status { return {}; }, changed.Event()));
    BindingScope scope = t.scope;
    // Only the window resolver of the copy is replaced, so "w" is now the one window name known,
    // while the binder and expression resolvers still refer to t.
    scope.window = [holder](std::string_view name) -> WindowBase* {
        return name == "w" ? holder : nullptr;
    };
    BindingTarget target = ConditionOrProperty("w.Value.Key", scope);
    ASSERT_NE(target.expression, nullptr);
    EXPECT_EQ(std::any_cast<std::string>(target.expression->Value()), "v");
    BindingTarget joined = ConditionOrProperty("w.Value.Key + \"!\"", scope);
    ASSERT_NE(joined.expression, nullptr);
    EXPECT_EQ(std::any_cast<std::string>(joined.expression->Value()), "v!");
}

}  // namespace
}  // namespace gui
