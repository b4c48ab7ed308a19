// Data binding with real widgets: number edits, line edits and radio buttons bound to records and
// maps, automatic submit, validators and the balloon that shows the first error of a form.

#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "data/DataSource.h"
#include "data/Format.h"
#include "gui/containers/groupbox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/radiobutton.h"
#include "gui/controls/selectionvalidator.h"
#include "gui/core/databinder.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/testing_test.h"
#include "gui/core/tooltip.h"
#include "gui/core/tooltiperrorpresenter.h"
#include "gui/core/validators.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::MustNew;
using testing::StackLayout;

// Has no conversion to a number, which the test of a failing reset relies on.
enum class Level { Low, High };

// The record most tests here bind to. Widgets name its fields by the strings in Fields, not by the
// C++ members, so a path that is missing there cannot be resolved.
struct Payment {
    int Count = 0;
    // Starts at 7, not 0, so that a field left alone can be told from one overwritten with zero.
    std::uint8_t Small = 7;
    Level Level = Level::Low;
    std::string Method;
    double Amount = 0;
    static constexpr auto Fields() {
        return std::tuple{
            data::Field("Count", &Payment::Count), data::Field("Small", &Payment::Small),
            data::Field("Level", &Payment::Level), data::Field("Method", &Payment::Method),
            data::Field("Amount", &Payment::Amount)};
    }
};

// A widget with a "Value" property of any value, for values no control produces (not-a-number).
class ValueWidget : public Composite {
  public:
    // The base must be created first, and a failure there ends Create before the property exists.
    // The property reads and writes the member value; its setter announces the change, while a
    // test that assigns the member directly announces nothing and so triggers no automatic submit.
    data::Status Create(ContainerBase& parent) {
        if (auto s = Composite::Create(parent, 0); !s) return s;
        MustRegisterProperty("Value", std::make_unique<ValueProperty>(
                                          [this] { return value; },
                                          [this](const PropertyValue& v) -> data::Status {
                                              // Stored before publishing, because a handler that
                                              // submits at once reads the value back through the
                                              // getter.
                                              value = v;
                                              changed.Publish();
                                              return {};
                                          },
                                          changed.Event()));
        return {};
    }
    PropertyValue value;
    EventPublisher changed;
};

// A form whose client area stacks the widgets the test makes.
struct BindingForm {
    BindingForm() {
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        EXPECT_TRUE(form.SetBoundsPixels({60, 60, 360, 320}));
    }
    ~BindingForm() { form.Dispose(); }
    ContainerBase& Client() { return *form.ClientComposite(); }
    NumberEdit* Number(std::string path) {
        auto* edit = MustNew(NumberEdit::New(Client()));
        EXPECT_TRUE(edit->SetDecimals(2));
        EXPECT_TRUE(edit->Property("Value")->SetSource(std::move(path)));
        return edit;
    }
    ValueWidget* Value(std::string path) {
        auto* widget = new ValueWidget();  // owned by its container
        EXPECT_TRUE(widget->Create(Client()));
        EXPECT_TRUE(widget->Property("Value")->SetSource(std::move(path)));
        return widget;
    }
    // Attaches a new binder to the client area with the data source.
    std::shared_ptr<DataBinder> Bind(data::DataSource source) {
        // The record is not read here: widgets keep their own values until a test calls Reset.
        // Several tests of automatic submit leave Reset out and write from the widgets.
        auto binder = DataBinder::New();
        EXPECT_TRUE(binder->SetDataSource(std::move(source)));
        form.SetDataBinder(binder);
        return binder;
    }
    FormBase form;
};

// Types as a user would: the whole text is selected so that the first character replaces it, and
// each character goes to the inner edit as WM_CHAR. Unlike SetValue, this passes through the
// edit's own handling of characters.
void typeInto(NumberEdit& edit, std::wstring_view text) {
    ::SendMessageW(edit.InnerEdit()->Handle(), EM_SETSEL, 0, -1);
    for (wchar_t c : text)
        ::SendMessageW(edit.InnerEdit()->Handle(), WM_CHAR, c, 0);
}

TEST_F(GuiTest, NumberEditBoundToAnIntegerTruncatesTowardZero) {
    BindingForm t;
    NumberEdit* edit = t.Number("Count");
    Payment payment;
    payment.Count = 41;
    auto binder = t.Bind(&payment);
    // Submit is refused until a validation has run or automatic submit is on; the reset supplies
    // that validation here.
    ASSERT_TRUE(binder->Reset());
    EXPECT_EQ(edit->Value(), 41.0);
    EXPECT_FALSE(binder->Dirty());
    // Truncation drops the fraction: 2.9 gives 2 and -2.9 gives -2, where rounding down would give
    // -3.
    for (auto [value, want] : {std::pair{2.9, 2}, std::pair{-2.9, -2}}) {
        ASSERT_TRUE(edit->SetValue(value));
        EXPECT_TRUE(binder->Dirty());
        ASSERT_TRUE(binder->Submit());
        EXPECT_EQ(payment.Count, want) << value;
        EXPECT_FALSE(binder->Dirty());
    }
}

TEST_F(GuiTest, FloatsOutsideAnUnsignedByteFailAndLeaveTheField) {
    // Regression: such a write used to be undefined; it fails with the conversion message now.
    BindingForm t;
    ValueWidget* widget = t.Value("Small");
    Payment payment;
    auto binder = t.Bind(&payment);
    // Turned on so that Submit runs without a validation before it. No submit happens by itself
    // here, since the test assigns the member without publishing.
    binder->SetAutoSubmit(true);
    // An unsigned byte holds 0 to 255: 300 is above and -1 below, while comparisons with
    // not-a-number are false, so a plain check against the bounds could let it through.
    for (double value : {300.0, std::nan(""), -1.0}) {
        widget->value = value;
        auto s = binder->Submit();
        ASSERT_FALSE(s) << value;
        EXPECT_EQ(s.error().Message(), "Can't convert float64 to uint8.");
        EXPECT_EQ(payment.Small, 7);
    }
    // A fraction is no reason to refuse: 254.7 is in range and is cut to 254.
    widget->value = 254.7;
    ASSERT_TRUE(binder->Submit());
    EXPECT_EQ(payment.Small, 254);
}

TEST_F(GuiTest, ResetOfANumberEditFailsOnAFieldOfAnotherKind) {
    BindingForm t;
    t.Number("Level");
    Payment payment;
    auto binder = t.Bind(&payment);
    auto s = binder->Reset();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(), "Field 'Level': Can't convert gui::Level to a number.");

    // A map without the key hands null over, which a number edit can't show either.
    BindingForm m;
    m.Number("Amount");
    data::AnyMap map;
    auto mapBinder = m.Bind(&map);
    s = mapBinder->Reset();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(), "Field 'Amount': Can't convert <none> to a number.");
}

TEST_F(GuiTest, SubmitNeedsAValidationOrAutomaticSubmit) {
    BindingForm t;
    t.Number("Count");
    Payment payment;
    auto binder = t.Bind(&payment);
    // No reset and no validation has run yet, so Submit is refused though the edit has no
    // validator that could object.
    auto s = binder->Submit();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(), "validation failed");
    int canSubmitChanges = 0;
    binder->CanSubmitChanged().Attach([&] { ++canSubmitChanges; });
    binder->SetAutoSubmit(true);
    // Automatic submit opens the gate without a validation, and the change is announced once.
    EXPECT_TRUE(binder->CanSubmit());
    EXPECT_EQ(canSubmitChanges, 1);
    EXPECT_TRUE(binder->Submit());
}

TEST_F(GuiTest, AMapGetsTheBoundKeyAtSubmit) {
    BindingForm t;
    auto* edit = MustNew(LineEdit::New(t.Client()));
    ASSERT_TRUE(edit->Property("Text")->SetSource("Name"));
    // The map starts empty. A missing key reads as empty text in a line edit, and after Submit the
    // key is there with the text as a std::string.
    data::AnyMap map;
    auto binder = t.Bind(&map);
    ASSERT_TRUE(binder->Reset());
    EXPECT_EQ(edit->Text(), "");
    ASSERT_TRUE(edit->SetText("Ann"));
    ASSERT_TRUE(binder->Submit());
    ASSERT_TRUE(map.contains("Name"));
    EXPECT_EQ(std::any_cast<std::string>(map.at("Name")), "Ann");
}

TEST_F(GuiTest, DataSourceChangesOnlyForAnotherRecord) {
    BindingForm t;
    Payment a, b;
    data::AnyMap map;
    auto binder = DataBinder::New();
    int changes = 0;
    binder->DataSourceChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(binder->SetDataSource(&a));
    ASSERT_TRUE(binder->SetDataSource(&a));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(binder->SetDataSource(&b));
    ASSERT_TRUE(binder->SetDataSource(&map));
    ASSERT_TRUE(binder->SetDataSource(&map));
    // The same record twice is one change, but a map set again counts anew: a makes 1, b 2, the
    // map 3 and the same map 4.
    EXPECT_EQ(changes, 4);
    Payment* pointer = &a;
    // A pointer to a pointer is refused, and the source stays the map set before.
    auto s = binder->SetDataSource(&pointer);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(),
              "dataSource must be a pointer to a record or a map of names to values");
    EXPECT_EQ(binder->DataSource().GetKind(), data::DataSource::Kind::Map);
}

TEST_F(GuiTest, WithoutADataSourceResetEmptiesAndSubmitWritesNothing) {
    BindingForm t;
    NumberEdit* edit = t.Number("Count");
    ASSERT_TRUE(edit->SetValue(5));
    auto binder = DataBinder::New();
    t.form.SetDataBinder(binder);
    ASSERT_TRUE(binder->Reset());
    // With no source the reset empties the edit, 5 becoming 0, and Submit succeeds because there
    // is nothing to write.
    EXPECT_EQ(edit->Value(), 0.0);
    EXPECT_TRUE(binder->Submit());
}

TEST_F(GuiTest, ABoundPathThatNamesNothingIsAFault) {
    BindingForm t;
    t.Number("Nope");
    Payment payment;
    auto binder = t.Bind(&payment);
    // An unknown path is treated as a mistake in the program: it arrives as a thrown data::Fault
    // and not as a failed status, so the result is unused.
    try {
        (void)binder->Reset();
        ADD_FAILURE() << "no fault";
    } catch (const data::Fault& fault) {
        EXPECT_EQ(fault.error().Message(), "invalid source 'Nope'");
    }
}

// Pumps messages until `done` or 10 seconds have passed.
template <class F>
void pumpUntil(F done) {
    // The deadline keeps a submit that does not come from hanging the test. The function does not
    // tell which way it ended, so callers check the outcome afterwards.
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (!done() && ::GetTickCount64() < end)
        testing::PumpMessagesFor(10);
}

TEST_F(GuiTest, DelayedAutomaticSubmitComesOnceAfterTheLastChange) {
    BindingForm t;
    NumberEdit* edit = t.Number("Count");
    Payment payment;
    auto binder = t.Bind(&payment);
    binder->SetAutoSubmit(true);
    binder->SetAutoSubmitDelay(std::chrono::milliseconds(300));
    int submits = 0;
    binder->Submitted().Attach([&] { ++submits; });
    ULONGLONG lastChange = 0;
    // Each change restarts the wait of 300 ms, so the three values lead to one submit that writes
    // the last, 3.
    for (int value : {1, 2, 3}) {
        ASSERT_TRUE(edit->SetValue(value));
        lastChange = ::GetTickCount64();
    }
    pumpUntil([&] { return submits > 0; });
    const ULONGLONG submittedAt = ::GetTickCount64();
    EXPECT_EQ(submits, 1);
    EXPECT_GE(submittedAt - lastChange, 290u);  // the tick count is coarse
    EXPECT_EQ(payment.Count, 3);
    // Nothing more comes.
    testing::PumpMessagesFor(400);
    EXPECT_EQ(submits, 1);

    // Suspension cancels a pending submit; resuming submits at once.
    ASSERT_TRUE(edit->SetValue(4));
    // The change to 4 has started a wait. The 400 ms of pumping that follow are longer than the
    // delay, so a submit that was not cancelled would show up.
    binder->SetAutoSubmitSuspended(true);
    testing::PumpMessagesFor(400);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(payment.Count, 3);
    // The count rises to 2 inside this call, with no messages pumped.
    binder->SetAutoSubmitSuspended(false);
    EXPECT_EQ(submits, 2);
    EXPECT_EQ(payment.Count, 4);
}

TEST_F(GuiTest, ResetOfAnAutomaticBinderWritesNothingAndRaisesNoSubmit) {
    // Regression: each control the reset filled used to submit its value at once, or start the
    // delayed submit.
    for (int delay : {0, 1}) {
        // Delay 0 covers the submit made inside the change, delay 1 the one made by the timer.
        BindingForm t;
        NumberEdit* edit = t.Number("Count");
        Payment payment;
        payment.Count = 5;
        auto binder = t.Bind(&payment);
        binder->SetAutoSubmit(true);
        binder->SetAutoSubmitDelay(std::chrono::milliseconds(delay));
        int submits = 0;
        binder->Submitted().Attach([&] { ++submits; });
        ASSERT_TRUE(binder->Reset());
        testing::PumpMessagesFor(100);
        EXPECT_EQ(edit->Value(), 5.0);
        EXPECT_EQ(submits, 0) << delay;
        EXPECT_FALSE(binder->Dirty());
        // A change afterwards still submits.
        ASSERT_TRUE(edit->SetValue(6));
        pumpUntil([&] { return submits > 0; });
        EXPECT_EQ(submits, 1) << delay;
        EXPECT_EQ(payment.Count, 6);
    }
}

TEST_F(GuiTest, DelayedSubmitOfADestroyedBinderDoesNothing) {
    BindingForm t;
    NumberEdit* edit = t.Number("Count");
    Payment payment;
    auto binder = t.Bind(&payment);
    binder->SetAutoSubmit(true);
    binder->SetAutoSubmitDelay(std::chrono::milliseconds(1));
    ASSERT_TRUE(edit->SetValue(9));
    // Both owners must let go, the form here and the test on the next line, or the binder would
    // live on and submit 9.
    t.form.SetDataBinder(nullptr);
    binder.reset();  // the timer goes with it; a queued submit finds no binder
    testing::PumpMessagesFor(100);
    EXPECT_EQ(payment.Count, 0);
}

TEST_F(GuiTest, ImmediateAutomaticSubmitWritesEachChange) {
    BindingForm t;
    ValueWidget* widget = t.Value("Small");
    Payment payment;
    auto binder = t.Bind(&payment);
    binder->SetAutoSubmit(true);
    int submits = 0;
    binder->Submitted().Attach([&] { ++submits; });
    // No delay is set, so the record is written before Set returns.
    ASSERT_TRUE(widget->Property("Value")->Set(12.0));
    EXPECT_EQ(payment.Small, 12);
    EXPECT_EQ(submits, 1);
    // A failed automatic submit is logged and publishes nothing.
    ASSERT_TRUE(widget->Property("Value")->Set(1000.0));
    // 1000 does not fit a byte. Set still succeeds, as the widget took the value; the failure
    // shows in the unchanged field and count.
    EXPECT_EQ(payment.Small, 12);
    EXPECT_EQ(submits, 1);
}

// Radio buttons "cash", "card" and "transfer" in a group box titled Payment.
struct RadioForm : BindingForm {
    // With grouped set, one binding on the group carries the checked value and a validator demands
    // a choice. Otherwise each button is bound to Method on its own and nothing demands one.
    RadioForm(bool grouped) {
        box = MustNew(GroupBox::New(Client()));
        EXPECT_TRUE(box->SetTitle("Payment"));
        EXPECT_TRUE(box->SetLayout(std::make_unique<StackLayout>()));
        for (const char* value : {"cash", "card", "transfer"}) {
            auto* button = MustNew(RadioButton::New(*box->InnerComposite()));
            EXPECT_TRUE(button->SetText(value));
            button->SetValue(std::string(value));
            buttons.push_back(button);
        }
        // The buttons made in a row share one group, so the group of the first speaks for all
        // three.
        RadioButtonGroup& group = *buttons[0]->Group();
        if (grouped) {
            validator = std::make_unique<SelectionRequiredValidator>(group, box->Title());
            EXPECT_TRUE(BindRadioButtonGroup(group, "Method", *validator));
        } else {
            for (auto* button : buttons)
                EXPECT_TRUE(button->Property("CheckedValue")->SetSource("Method"));
        }
        presenter = *ToolTipErrorPresenter::New();
    }
    // Runs before the base destructor disposes the form, so the balloon goes while its widgets
    // still exist.
    ~RadioForm() { presenter->Dispose(); }
    GroupBox* box = nullptr;
    std::vector<RadioButton*> buttons;
    std::unique_ptr<SelectionRequiredValidator> validator;
    std::shared_ptr<ToolTipErrorPresenter> presenter;
};

TEST_F(GuiTest, RadioButtonGroupBindsTheCheckedValue) {
    RadioForm t(true);
    Payment payment;
    // The reset checks the button whose value equals the field: card is at index 1.
    payment.Method = "card";
    auto binder = DataBinder::New();
    ASSERT_TRUE(binder->SetDataSource(&payment));
    binder->SetErrorPresenter(t.presenter);
    t.form.SetDataBinder(binder);
    ASSERT_TRUE(binder->Reset());
    EXPECT_FALSE(t.buttons[0]->Checked());
    EXPECT_TRUE(t.buttons[1]->Checked());
    EXPECT_FALSE(t.buttons[2]->Checked());
    EXPECT_TRUE(binder->CanSubmit());

    ::SendMessageW(t.buttons[2]->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(t.buttons[2]->Checked());
    EXPECT_FALSE(t.buttons[1]->Checked());
    ASSERT_TRUE(binder->Submit());
    EXPECT_EQ(payment.Method, "transfer");
}

TEST_F(GuiTest, RadioButtonGroupRequiresASelection) {
    RadioForm t(true);
    Payment payment;
    auto binder = DataBinder::New();
    ASSERT_TRUE(binder->SetDataSource(&payment));
    binder->SetErrorPresenter(t.presenter);
    t.form.SetDataBinder(binder);
    ASSERT_TRUE(binder->Reset());
    // Method is empty and matches no button, so the validation in Reset fails and the presenter
    // shows it at once, before a submit is tried.
    EXPECT_FALSE(binder->CanSubmit());
    EXPECT_EQ(t.presenter->Title(), "Invalid Input");
    // The part before the colon is the title of the group box, handed to the validator in
    // RadioForm.
    EXPECT_EQ(t.presenter->Balloon()->Text(*t.presenter->CurrentWidget()),
              "Payment: A selection is required.");
    auto s = binder->Submit();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message(), "validation failed");
    EXPECT_EQ(t.validator->Message(), "Payment: A selection is required.");
    EXPECT_EQ(RadioButtonTexts(*t.buttons[0]->Group()), "cash, card, transfer");
}

TEST_F(GuiTest, PlainRadioButtonsWithNoneCheckedLeaveTheField) {
    RadioForm t(false);
    Payment payment;
    // No button carries this value. If an unchecked button wrote something, the text would be lost
    // at Submit.
    payment.Method = "cheque";
    auto binder = t.Bind(&payment);
    ASSERT_TRUE(binder->Reset());
    for (auto* button : t.buttons)
        EXPECT_FALSE(button->Checked());
    ASSERT_TRUE(binder->Submit());
    EXPECT_EQ(payment.Method, "cheque");
}

TEST_F(GuiTest, RangeValidatorMessages) {
    auto range = RangeValidator::New(1, 12);
    ASSERT_TRUE(range);
    auto& v = **range;
    // Validate returns an error or nothing, so a false result means the number is accepted. Both
    // bounds belong to the range.
    EXPECT_FALSE(v.Validate(12.0));
    EXPECT_FALSE(v.Validate(1.0));
    auto zero = v.Validate(0.0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->Title(), "Number out of allowed range");
    EXPECT_EQ(zero->Message(), "Please enter a number from 1 to 12.");
    EXPECT_EQ(zero->Error(), "Number out of allowed range - Please enter a number from 1 to 12.");
    EXPECT_TRUE(v.Validate(12.5));
    // Regression: not-a-number used to pass; it lies in no range.
    auto nan = v.Validate(std::nan(""));
    ASSERT_TRUE(nan);
    EXPECT_EQ(nan->Message(), "Please enter a number from 1 to 12.");

    const auto separators = data::GetNumberSeparators();
    // The separators are global to the program, so the old ones are kept and put back before the
    // message is checked. The message keeps those in force when it was built: 0.5 becomes 0,50 and
    // 1000.25 becomes 1.000,25.
    data::SetNumberSeparators(u',', u'.');
    auto fraction = RangeValidator::New(0.5, 1000.25);
    ASSERT_TRUE(fraction);
    auto low = (*fraction)->Validate(0.25);
    data::SetNumberSeparators(separators.decimalUnit, separators.groupUnit);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->Message(), "Please enter a number from 0,50 to 1.000,25.");

    auto crossed = RangeValidator::New(5, 1);
    ASSERT_FALSE(crossed);
    EXPECT_EQ(crossed.error().Message(), "max < min");
    // A refused reset must leave the old bounds 1 and 12 in force.
    auto reset = v.Reset(20, 10);
    ASSERT_FALSE(reset);
    EXPECT_EQ(v.Min(), 1);
    EXPECT_EQ(v.Max(), 12);
    ASSERT_TRUE(v.Reset(2, 3));
    EXPECT_EQ(v.Min(), 2);
}

// A dialog-like form with two number edits validated 1 to 12 and an OK button that follows
// CanSubmit, shown by its own loop.
struct RangeForm : BindingForm {
    // One validator serves both edits. A new Payment holds 0 in both fields, which lies outside 1
    // to 12, so after a reset an edit is in error unless the test has set its field.
    RangeForm() {
        first = Number("Count");
        second = Number("Amount");
        ok = MustNew(PushButton::New(Client()));
        EXPECT_TRUE(ok->SetText("OK"));
        range = *RangeValidator::New(1, 12);
        EXPECT_TRUE(first->Property("Value")->SetValidator(range.get()));
        EXPECT_TRUE(second->Property("Value")->SetValidator(range.get()));
        presenter = *ToolTipErrorPresenter::New();
        binder = DataBinder::New();
        EXPECT_TRUE(binder->SetDataSource(&payment));
        binder->SetErrorPresenter(presenter);
        // CanSubmitChanged reports changes and not the state at the start, so the button is also
        // disabled by hand once.
        binder->CanSubmitChanged().Attach([this] { ok->SetEnabled(binder->CanSubmit()); });
        ok->SetEnabled(false);
        form.SetDataBinder(binder);
    }
    ~RangeForm() { presenter->Dispose(); }
    bool BalloonShown() const { return ::IsWindowVisible(presenter->Balloon()->Handle()); }
    Payment payment;
    NumberEdit* first = nullptr;
    NumberEdit* second = nullptr;
    PushButton* ok = nullptr;
    std::shared_ptr<RangeValidator> range;
    std::shared_ptr<ToolTipErrorPresenter> presenter;
    std::shared_ptr<DataBinder> binder;
};

TEST_F(GuiTest, BalloonShowsTheFirstErrorOfTheForm) {
    RangeForm t;
    t.payment.Amount = 5;
    bool ran = false;
    // The checks run inside the form's own loop, since Run does not return until the form closes.
    // The flag shows at the end that the handler was called; otherwise a test that checked nothing
    // would pass.
    t.form.Starting().Attach([&] {
        ran = true;
        ASSERT_TRUE(t.binder->Reset());
        EXPECT_FALSE(t.ok->Enabled());
        // Count is 0 and fails, Amount is 5 and passes, so the first edit is the one in error.
        EXPECT_EQ(t.presenter->CurrentWidget(), t.first);
        EXPECT_EQ(t.presenter->Title(), "Number out of allowed range");
        EXPECT_EQ(t.presenter->Balloon()->Text(*t.first), "Please enter a number from 1 to 12.");
        testing::PumpMessagesFor(100);
        EXPECT_TRUE(t.BalloonShown());
        // Under the middle of the widget's bottom edge.
        RECT balloon{}, widget{};
        ::GetWindowRect(t.presenter->Balloon()->Handle(), &balloon);
        ::GetWindowRect(t.first->Handle(), &widget);
        const LONG middle = (widget.left + widget.right) / 2;
        EXPECT_LE(balloon.left, middle);
        EXPECT_GE(balloon.right, middle);
        EXPECT_GE(balloon.top, widget.bottom - 2);
        EXPECT_LE(balloon.top, widget.bottom + 40);
        // The effect may be unset, so it is tested before use.
        if (ValidationErrorEffect) {
            EXPECT_TRUE(t.first->GraphicsEffects().Contains(ValidationErrorEffect.get()));
        }
        if (testing::Looking()) testing::KeepUpForLooking();

        // The second widget in error, validated last: the balloon stays on the first.
        ASSERT_TRUE(t.second->SetValue(0));
        EXPECT_EQ(t.presenter->CurrentWidget(), t.first);
        // Fixing the first moves it to the second.
        typeInto(*t.first, L"5");
        EXPECT_EQ(t.first->Value(), 5.0);
        // With 5 the first edit is valid; the second still holds 0, so the presenter goes on to it
        // and OK stays disabled.
        EXPECT_EQ(t.presenter->CurrentWidget(), t.second);
        EXPECT_FALSE(t.ok->Enabled());
        if (ValidationErrorEffect) {
            EXPECT_FALSE(t.first->GraphicsEffects().Contains(ValidationErrorEffect.get()));
            EXPECT_TRUE(t.second->GraphicsEffects().Contains(ValidationErrorEffect.get()));
        }
        // Fixing both hides it, and OK comes alive.
        typeInto(*t.second, L"7");
        EXPECT_EQ(t.presenter->CurrentWidget(), nullptr);
        testing::PumpMessagesFor(50);
        EXPECT_FALSE(t.BalloonShown());
        EXPECT_TRUE(t.ok->Enabled());
        ASSERT_TRUE(t.binder->Submit());
        EXPECT_EQ(t.payment.Count, 5);
        EXPECT_EQ(t.payment.Amount, 7);
        // Ends the loop, letting Run return.
        t.form.SendMessage(WM_CLOSE, 0, 0);
    });
    t.form.Show();
    t.form.Run();
    EXPECT_TRUE(ran);
}

TEST_F(GuiTest, PresenterShowsAPlainErrorAsInvalidInput) {
    BindingForm t;
    ValueWidget* widget = t.Value("");
    auto presenter = *ToolTipErrorPresenter::New();
    // A plain error has no title of its own, so the presenter supplies a general one; a missing
    // error takes the balloon off the widget.
    presenter->PresentError(ValidationError(data::Error("not a date")), *widget);
    EXPECT_EQ(presenter->CurrentWidget(), widget);
    EXPECT_EQ(presenter->Title(), "Invalid Input");
    EXPECT_EQ(presenter->Balloon()->Text(*widget), "not a date");
    presenter->PresentError(std::nullopt, *widget);
    EXPECT_EQ(presenter->CurrentWidget(), nullptr);
    presenter->Dispose();
    EXPECT_TRUE(presenter->IsDisposed());
    presenter->PresentError(ValidationError(data::Error("later")), *widget);  // nothing
    EXPECT_EQ(presenter->CurrentWidget(), nullptr);
}

TEST_F(GuiTest, ADisposedBinderFollowsNoWidget) {
    BindingForm t;
    NumberEdit* edit = t.Number("Count");
    Payment payment;
    auto binder = t.Bind(&payment);
    ASSERT_TRUE(binder->Reset());
    // The one bound property is the edit's Value; Dispose drops it, so a later change no longer
    // makes the binder dirty.
    EXPECT_EQ(binder->BoundProperties().size(), 1u);
    binder->Dispose();
    EXPECT_TRUE(binder->BoundProperties().empty());
    ASSERT_TRUE(edit->SetValue(3));
    EXPECT_FALSE(binder->Dirty());
}

TEST_F(GuiTest, ATipTextKeepsTheToolTracking) {
    // Regression: setting a text replaced the tool's flags, so a tracked balloon lost its
    // tracking and showed by the mouse.
    BindingForm t;
    ValueWidget* widget = t.Value("");
    ToolTip tip;
    ASSERT_TRUE(tip.Create(TTS_BALLOON));
    ASSERT_TRUE(tip.addTool(*widget, true));
    ASSERT_TRUE(tip.SetText(*widget, "first"));
    // The control finds the tool by window and id, here both the widget's handle. It needs cbSize
    // to know the structure and copies the text into the buffer given in lpszText, so all four are
    // filled before the call.
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = widget->Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(widget->Handle());
    wchar_t buffer[maxToolTipTextLen] = {};
    ti.lpszText = buffer;
    ASSERT_NE(tip.SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)), 0);
    EXPECT_TRUE(ti.uFlags & TTF_TRACK);
    EXPECT_EQ(tip.Text(*widget), "first");
    tip.Dispose();
}

}  // namespace
}  // namespace gui
