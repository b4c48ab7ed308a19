// Descriptions bound to data and to each other: a radio-button group in a group box bound to a
// field, a default button that follows the binder's ability to submit, an expression over two
// check boxes, and a data source the binder refuses.

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "data/DataSource.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/databinder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"

namespace gui::decl {
namespace {

using gui::testing::GuiTest;

class BindingTest : public GuiTest {};

struct Payment {
    std::string Method;
    double Months = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Method", &Payment::Method),
                          data::Field("Months", &Payment::Months)};
    }
};

// Describes three buttons in one group bound to Method. The build fills the two out pointers; the
// middle button has none, so a test reaches it through the group.
Widget PaymentGroup(gui::RadioButton** cash, gui::RadioButton** transfer) {
    return GroupBox{.Layout = VBox{},
                    .Children = {RadioButtonGroup{
                        .Buttons = {RadioButton{.Text = "cash", .AssignTo = cash, .Value = "cash"},
                                    RadioButton{.Text = "card", .Value = std::string("card")},
                                    RadioButton{.Text = "transfer",
                                                .AssignTo = transfer,
                                                .Value = std::string("transfer")}},
                        .DataMember = "Method"}},
                    .Title = "Payment"};
}

TEST_F(BindingTest, RadioButtonGroupInAGroupBoxBindsItsField) {
    // The value matches the middle button, so a build that ignored the field and checked the first
    // or no button would fail here.
    Payment payment{.Method = "card"};
    std::shared_ptr<gui::DataBinder> binder;
    gui::RadioButton *cash = nullptr, *transfer = nullptr;
    auto built = Dialog{.DataBinder = {.AssignTo = &binder, .DataSource = &payment},
                        .Layout = VBox{},
                        .Children = {PaymentGroup(&cash, &transfer)}}
                     .Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    // Index 1 is the card button, as the group keeps the order of the description.
    auto* card = cash->Group()->Buttons().at(1);
    EXPECT_TRUE(card->Checked());
    EXPECT_FALSE(cash->Checked());
    transfer->SetChecked(true);
    // Submitting writes the value of the checked button back, so the field goes from "card" to
    // "transfer".
    ASSERT_TRUE(binder->Submit());
    EXPECT_EQ(payment.Method, "transfer");
}

TEST_F(BindingTest, RadioButtonGroupRequiresASelection) {
    // Method starts empty and equals none of the three button values, so no button is selected.
    Payment payment;
    std::shared_ptr<gui::DataBinder> binder;
    gui::RadioButton *cash = nullptr, *transfer = nullptr;
    auto built = Dialog{.DataBinder = {.AssignTo = &binder, .DataSource = &payment},
                        .Layout = VBox{},
                        .Children = {PaymentGroup(&cash, &transfer)}}
                     .Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    // The group's validator is reached through the CheckedValue property of one of its buttons.
    gui::Validator* validator = cash->Property("CheckedValue")->Validator();
    ASSERT_NE(validator, nullptr);
    // An empty value stands for no selection. The expected message begins with the title of the
    // group box.
    auto result = validator->Validate({});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Error(), "Payment: A selection is required.");
    auto submitted = binder->Submit();
    ASSERT_FALSE(submitted);
    // Submit reports the general failure and not the validator's own text.
    EXPECT_EQ(submitted.error().Message(), "validation failed");
}

TEST_F(BindingTest, DefaultButtonFollowsTheAbilityToSubmit) {
    // Months starts at 0, outside the range of 1 to 12, so the button must start disabled; the
    // later 5 lies inside and enables it.
    Payment payment;
    // Used twice in the description: AssignTo fills it, and DefaultButton takes its address,
    // because the button does not exist yet when the description is written.
    gui::PushButton* ok = nullptr;
    gui::NumberEdit* months = nullptr;
    auto built =
        Dialog{.DataBinder = {.DataSource = &payment},
               .Layout = VBox{},
               .Children = {NumberEdit{.AssignTo = &months,
                                       .Value = Bind("Months", Range{.Min = 1, .Max = 12})},
                            PushButton{.Text = "OK", .AssignTo = &ok}},
               .DefaultButton = &ok}
            .Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    EXPECT_FALSE(ok->Enabled());
    ASSERT_TRUE(months->SetValue(5));
    EXPECT_TRUE(ok->Enabled());
}

// Regression: a data source the binder refused let the build go on, giving a dialog whose data
// went nowhere.
TEST_F(BindingTest, RefusedDataSourceFailsTheBuild) {
    gui::Dialog* dlg = nullptr;
    data::DataSource refused = data::DataSource::Other<int*>();
    auto built =
        Dialog{.DataBinder = {.DataSource = refused}, .Layout = VBox{}, .AssignTo = &dlg}.Create(
            nullptr);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().Message(), data::ErrInvalidDataSource().Message());
    // The failed build disposes of its dialog, so the caller's pointer must not be left referring
    // to it.
    EXPECT_EQ(dlg, nullptr);
}

// The expression finds the check boxes by their Name fields, not by the variables that receive
// their pointers.
TEST_F(BindingTest, ExpressionOverTwoCheckBoxes) {
    gui::CheckBox *cb1 = nullptr, *cb2 = nullptr;
    gui::PushButton* button = nullptr;
    auto built =
        Dialog{.Layout = VBox{},
               .Children = {CheckBox{.Window = {.Name = "cb1"}, .AssignTo = &cb1},
                            CheckBox{.Window = {.Name = "cb2"}, .AssignTo = &cb2},
                            PushButton{.Window = {.Enabled = Bind("cb1.Checked && cb2.Checked")},
                                       .AssignTo = &button}}}
            .Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    // Attached after the build, so a change made while the binding was set up is not counted.
    int changes = 0;
    (void)button->Property("Enabled")->Changed().Attach([&] { ++changes; });
    const std::vector<std::pair<bool, bool>> steps = {
        {true, false}, {true, true}, {false, true}, {false, false}};
    std::vector<bool> enabled;
    for (auto [a, b] : steps) {
        // The boxes change one after the other, so the expression also passes through the state
        // between the two calls.
        cb1->SetChecked(a);
        cb2->SetChecked(b);
        enabled.push_back(button->Enabled());
    }
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, false}));
    // Setting cb2 in the second step enables the button and clearing cb1 in the third disables it.
    // Setting cb2 later in the third step and clearing it in the fourth leave the result false,
    // which must raise no change.
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace gui::decl
