/*
 * Builds toolkit widgets from their descriptions, under the builder's current parent. The usual
 * path is to make the widget with the styles it needs at creation, hand its pointer to AssignTo,
 * and call InitWidget with a callback that sets what is special to this kind of widget. In these
 * callbacks handlers are attached after the setters, so the setters' own changes do not reach
 * them. The first error ends a Create and is returned. RadioButtonGroup differs: it has no widget
 * of its own, makes its buttons and defers their binding.
 */
#include "gui/declarative/widgets.h"

#include <commctrl.h>

#include "gui/containers/groupbox.h"
#include "gui/controls/selectionvalidator.h"

namespace gui::decl {

namespace {

// Reduces the result of a New call to its status, so that a Create can pass on the error whatever
// the widget type is.
template <class W>
data::Status Made(const data::Result<W*>& made) {
    if (!made) return std::unexpected(made.error());
    return {};
}

}  // namespace

data::Status PushButton::Create(Builder& b) const {
    auto made = gui::PushButton::New(*b.Parent());
    if (auto s = Made(made); !s) return s;
    gui::PushButton* w = *made;
    b.Assign(AssignTo, w);
    // The callback captures this, here and in the other Create methods, so the description must
    // stay alive until the callback has run.
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        if (auto s = w->SetImageAboveText(ImageAboveText); !s) return s;
        AttachIfGiven(w->Clicked(), OnClicked);
        return {};
    });
}

data::Status CheckBox::Create(Builder& b) const {
    auto made = gui::CheckBox::New(*b.Parent());
    if (auto s = Made(made); !s) return s;
    gui::CheckBox* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        w->SetPersistent(Window.Persistent);
        if (auto s = w->SetTextOnLeftSide(TextOnLeftSide); !s) return s;
        if (auto s = w->SetTristate(Tristate); !s) return s;
        // A tristate box without a CheckState starts indeterminate. One with a plain or bound
        // CheckState is left alone here. The line has to follow SetTristate, which allows the
        // third state, and to precede the handlers, so that OnCheckStateChanged is not told of
        // this starting state.
        if (Tristate && CheckState.IsNull()) w->SetCheckState(gui::CheckIndeterminate);
        AttachIfGiven(w->Clicked(), OnClicked);
        AttachIfGiven(w->CheckedChanged(), OnCheckedChanged);
        AttachIfGiven(w->CheckStateChanged(), OnCheckStateChanged);
        return {};
    });
}

// For a button that stands alone: does the work through create and drops the pointer.
data::Status RadioButton::Create(Builder& b) const {
    auto made = create(b);
    if (!made) return std::unexpected(made.error());
    return {};
}

// Returns the widget as well as the status, because RadioButtonGroup needs the first button to
// reach the toolkit's group.
data::Result<gui::RadioButton*> RadioButton::create(Builder& b) const {
    auto made = gui::RadioButton::New(*b.Parent());
    if (auto s = Made(made); !s) return std::unexpected(s.error());
    gui::RadioButton* w = *made;
    b.Assign(AssignTo, w);
    if (auto s = b.InitWidget(*this, *w,
                              [this, w]() -> data::Status {
                                  w->SetValue(Value);
                                  if (auto s = w->SetTextOnLeftSide(TextOnLeftSide); !s) return s;
                                  AttachIfGiven(w->Clicked(), OnClicked);
                                  return {};
                              });
        !s)
        return std::unexpected(s.error());
    return w;
}

data::Status ComboBox::Create(Builder& b) const {
    // Plain texts have no members to name. A model of "one" and "two" with a DisplayMember is
    // refused here, before a window is made.
    if (Model.IsTexts() && (!BindingMember.empty() || !DisplayMember.empty()))
        return data::Fail(
            "ComboBox.Create: BindingMember and DisplayMember must be empty for a model "
            "of plain texts.");
    // Whether the user can type is a window style that a combo box takes at creation, so Editable
    // is decided here and not in the callback.
    auto made = Editable ? gui::ComboBox::New(*b.Parent())
                         : gui::ComboBox::NewWithStyle(*b.Parent(), CBS_DROPDOWNLIST);
    if (auto s = Made(made); !s) return s;
    gui::ComboBox* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        w->SetPersistent(Window.Persistent);
        w->SetFormat(Format);
        w->SetPrecision(Precision);
        w->SetMaxLength(MaxLength);
        // Format, precision and both member names are in place by the time the model arrives.
        // Filling in the model also comes before the handlers, so it does not call
        // OnCurrentIndexChanged.
        if (auto s = w->SetBindingMember(BindingMember); !s) return s;
        if (auto s = w->SetDisplayMember(DisplayMember); !s) return s;
        if (auto s = w->SetModel(Model); !s) return s;
        AttachIfGiven(w->CurrentIndexChanged(), OnCurrentIndexChanged);
        AttachIfGiven(w->EditingFinished(), OnEditingFinished);
        AttachIfGiven(w->TextChanged(), OnTextChanged);
        return {};
    });
}

data::Status ListBox::Create(Builder& b) const {
    // The same rule as for ComboBox: a member name makes no sense for plain texts, and the check
    // comes before the window exists.
    if (Model.IsTexts() && !DataMember.empty())
        return data::Fail("ListBox.Create: DataMember must be empty for a model of plain texts.");
    // LBS_EXTENDEDSEL lets the user select several items with Shift and Ctrl. It too is given at
    // creation.
    auto made = MultiSelection ? gui::ListBox::NewWithStyle(*b.Parent(), LBS_EXTENDEDSEL)
                               : gui::ListBox::New(*b.Parent());
    if (auto s = Made(made); !s) return s;
    gui::ListBox* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        w->SetFormat(Format);
        w->SetPrecision(Precision);
        if (auto s = w->SetDataMember(DataMember); !s) return s;
        if (auto s = w->SetModel(Model); !s) return s;
        AttachIfGiven(w->CurrentIndexChanged(), OnCurrentIndexChanged);
        AttachIfGiven(w->SelectedIndexesChanged(), OnSelectedIndexesChanged);
        AttachIfGiven(w->ItemActivated(), OnItemActivated);
        return {};
    });
}

data::Status LineEdit::Create(Builder& b) const {
    auto made = gui::LineEdit::New(*b.Parent());
    if (auto s = Made(made); !s) return s;
    gui::LineEdit* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        // The Invalidate that follows asks for a repaint in the new color. Its result is dropped
        // on purpose, so a failed request does not fail the whole creation.
        w->SetTextColor(TextColor);
        (void)w->Invalidate();
        if (auto s = w->SetTextAlignment(TextAlignment); !s) return s;
        // An empty text means no cue banner was given, and the control is not touched.
        if (!CueBanner.empty())
            if (auto s = w->SetCueBanner(CueBanner); !s) return s;
        w->SetMaxLength(MaxLength);
        w->SetPasswordMode(PasswordMode);
        if (auto s = w->SetCaseMode(CaseMode); !s) return s;
        AttachIfGiven(w->EditingFinished(), OnEditingFinished);
        AttachIfGiven(w->TextChanged(), OnTextChanged);
        return {};
    });
}

// Builds the window style from three independent parts. HScroll with AlignFar, for example, gives
// WS_HSCROLL, ES_AUTOHSCROLL and ES_RIGHT, while an alignment other than far or center adds no
// bit.
data::Status TextEdit::Create(Builder& b) const {
    // A horizontal scroll bar scrolls long lines instead of wrapping them; the alignment is
    // given at creation too, as a multi-line edit may not take it later.
    DWORD style = (HScroll ? WS_HSCROLL | ES_AUTOHSCROLL : 0) | (VScroll ? WS_VSCROLL : 0) |
                  (TextAlignment == AlignFar      ? ES_RIGHT
                   : TextAlignment == AlignCenter ? ES_CENTER
                                                  : 0);
    auto made = gui::TextEdit::New(*b.Parent(), style);
    if (auto s = Made(made); !s) return s;
    gui::TextEdit* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        w->SetTextColor(TextColor);
        (void)w->Invalidate();
        // Tells the widget the alignment its style already carries. An error here still ends the
        // creation.
        if (auto s = w->SetTextAlignment(TextAlignment); !s) return s;
        // 0 means no limit was given and keeps the edit's own. LineEdit, in contrast, passes its
        // MaxLength on unchecked.
        if (MaxLength > 0) w->SetMaxLength(MaxLength);
        AttachIfGiven(w->TextChanged(), OnTextChanged);
        AttachIfGiven(w->EditingFinished(), OnEditingFinished);
        return {};
    });
}

data::Status NumberEdit::Create(Builder& b) const {
    auto made = gui::NumberEdit::New(*b.Parent());
    if (auto s = Made(made); !s) return s;
    gui::NumberEdit* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        w->SetTextColor(TextColor);
        (void)w->Invalidate();
        if (auto s = w->SetDecimals(Decimals); !s) return s;
        // An Increment of 0 counts as not given and becomes 1.
        if (auto s = w->SetIncrement(Increment == 0 ? 1 : Increment); !s) return s;
        // Both bounds at 0 mean no range. One bound other than 0 is enough: 0 to 100 and -5 to 0
        // are both set.
        if (MinValue != 0 || MaxValue != 0)
            if (auto s = w->SetRange(MinValue, MaxValue); !s) return s;
        AttachIfGiven(w->ValueChanged(), OnValueChanged);
        return {};
    });
}

data::Status DateEdit::Create(Builder& b) const {
    // Either flag is enough. DTS_SHOWNONE adds the check box with which the user can leave the
    // date empty, and it is given at creation.
    auto made = gui::DateEdit::New(*b.Parent(), Optional || NoneOption ? DTS_SHOWNONE : 0);
    if (auto s = Made(made); !s) return s;
    gui::DateEdit* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        // No format keeps the control's own (the short date of the system).
        if (!Format.empty())
            if (auto s = w->SetFormat(Format); !s) return s;
        // Passed on even when the description gives no dates, unlike the range of NumberEdit,
        // which is skipped when both bounds are 0.
        if (auto s = w->SetRange(MinDate, MaxDate); !s) return s;
        AttachIfGiven(w->DateChanged(), OnDateChanged);
        return {};
    });
}

data::Status Label::Create(Builder& b) const {
    // A caption needs no window of its own for its text.
    auto made = gui::Label::NewPainted(*b.Parent());
    if (auto s = Made(made); !s) return s;
    gui::Label* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        // The default is turned into a definite near alignment before the widget sees it.
        if (auto s = w->SetTextAlignment(TextAlignment == AlignDefault ? AlignNear : TextAlignment);
            !s)
            return s;
        w->SetTextColor(TextColor);
        (void)w->Invalidate();
        return {};
    });
}

data::Status TextLabel::Create(Builder& b) const {
    auto made = gui::TextLabel::NewWithStyle(*b.Parent(), 0);
    if (auto s = Made(made); !s) return s;
    gui::TextLabel* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        w->SetTextColor(TextColor);
        (void)w->Invalidate();
        // Comes last because its status is also the result of the callback. The default becomes
        // near in both directions.
        return w->SetTextAlignment(TextAlignment == AlignHVDefault ? AlignHNearVNear
                                                                   : TextAlignment);
    });
}

data::Status ImageView::Create(Builder& b) const {
    auto made = gui::ImageView::New(*b.Parent());
    if (auto s = Made(made); !s) return s;
    gui::ImageView* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        w->SetMode(Mode);
        AttachIfGiven(w->Clicked(), OnClicked);
        return {};
    });
}

data::Status ProgressBar::Create(Builder& b) const {
    auto made = gui::ProgressBar::New(*b.Parent());
    if (auto s = Made(made); !s) return s;
    gui::ProgressBar* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        // Set only when the bounds are in order, so the unset 0 and 0, or a reversed pair, keep
        // the bar's own range. The value follows the range: with 0 to 200, a value of 150 has to
        // meet the new bounds and not the former ones.
        if (MinValue < MaxValue) w->SetRange(MinValue, MaxValue);
        w->SetValue(Value);
        return w->SetMarqueeMode(MarqueeMode);
    });
}

data::Status Slider::Create(Builder& b) const {
    // Orientation and hidden tool tips are options of New, so they are not set again in the
    // callback.
    auto made = gui::Slider::New(*b.Parent(), {Orientation, ToolTipsHidden});
    if (auto s = Made(made); !s) return s;
    gui::Slider* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        w->SetPersistent(Window.Persistent);
        // A size of 0 or less keeps the slider's own step, for the line and for the page alike.
        if (LineSize > 0) w->SetLineSize(LineSize);
        if (PageSize > 0) w->SetPageSize(PageSize);
        w->SetTracking(Tracking);
        if (MinValue < MaxValue) w->SetRange(MinValue, MaxValue);
        AttachIfGiven(w->ValueChanged(), OnValueChanged);
        return {};
    });
}

// One template serves both directions. Size decides between two kinds: 0 gives a spacer that
// shrinks, grows and greedily takes free room along its direction, with an empty hint. Any other
// size gives no flags and a fixed hint, so a horizontal spacer of 20 asks for 20 by 0.
template <gui::Orientation Direction>
data::Status Spacer<Direction>::Create(Builder& b) const {
    constexpr bool horizontal = Direction == gui::Orientation::Horizontal;
    gui::LayoutFlags flags = 0;
    gui::Size hint;
    if (Size == 0)
        flags = horizontal ? ShrinkableHorz | GrowableHorz | GreedyHorz
                           : ShrinkableVert | GrowableVert | GreedyVert;
    else
        hint = horizontal ? gui::Size{Size, 0} : gui::Size{0, Size};
    auto made = gui::Spacer::New(*b.Parent(), flags, hint, GreedyLocallyOnly);
    if (auto s = Made(made); !s) return s;
    // A spacer has no properties beyond the common ones, so InitWidget gets no callback.
    return b.InitWidget(*this, **made);
}

// Create is defined in this source file, so both directions are instantiated here for other files
// to link.
template struct Spacer<gui::Orientation::Horizontal>;
template struct Spacer<gui::Orientation::Vertical>;

// Makes the buttons directly in the current parent, in the order given, and leaves binding them to
// DataMember for later. If one button fails, its error is returned and nothing is deferred.
data::Status RadioButtonGroup::Create(Builder& b) const {
    // Without buttons there is no group to bind, so DataMember is ignored. This also guarantees
    // that first is not null in the deferred function.
    if (Buttons.empty()) return {};
    gui::RadioButton* first = nullptr;
    for (const auto& button : Buttons) {
        auto made = button.create(b);
        if (!made) return std::unexpected(made.error());
        // The first button stands for all of them: the binding and the validator reach the group
        // through first->Group().
        if (!first) first = *made;
    }
    // The validator's message names the group box around the buttons (its title is set once its
    // children are built), or else the buttons.
    auto* group = dynamic_cast<gui::GroupBox*>(
        gui::WindowBase::FromHandle(::GetParent(b.Parent()->Handle())));
    // The window above the parent counts only if it is a group box and the parent is its inner
    // composite. Otherwise the title would describe something other than these buttons.
    if (group && group->InnerComposite() != b.Parent()) group = nullptr;
    // Runs later, when the title is known. The data member is copied so that the function does not
    // depend on the description, but first, group and the builder are held by address and must
    // still exist by then.
    b.Defer([first, group, dataMember = DataMember, &b]() -> data::Status {
        // In a group box titled "Payment" the subject is "Payment". Without a group box it is made
        // from the texts of the buttons.
        const std::string subject = group ? group->Title() : gui::RadioButtonTexts(*first->Group());
        auto validator =
            std::make_shared<gui::SelectionRequiredValidator>(*first->Group(), subject);
        // The binding below receives the validator by reference, so the builder is given the
        // shared pointer, together with the button, to keep it beyond this function.
        b.Keep(*first, validator);
        return gui::BindRadioButtonGroup(*first->Group(), dataMember, *validator);
    });
    return {};
}

}  // namespace gui::decl
