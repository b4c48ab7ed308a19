/*
 * Groups radio buttons by the order of their creation and keeps one checked button per group.
 * Create joins the group of the container's last child or starts a new one; the buttons share the
 * group object, which lists them and names the checked one. A click moves that mark in WndProc,
 * and the destructor takes the button out again.
 */
#include "gui/controls/radiobutton.h"

#include <algorithm>

#include "gui/graphics/brush.h"

namespace gui {

RadioButton::~RadioButton() {
    // Buttons never leave their group while they live; a destroyed one must not stay named there.
    if (!group_) return;
    std::erase(group_->buttons_, this);
    if (group_->checkedButton_ == this) group_->checkedButton_ = nullptr;
}

data::Result<RadioButton*> RadioButton::New(ContainerBase& parent) {
    return gui::New<RadioButton>(parent);
}

data::Status RadioButton::Create(ContainerBase& parent) {
    DWORD style = WS_VISIBLE | BS_AUTORADIOBUTTON;
    ContainerBase* container = parent.AsContainer();
    WidgetList* children = container ? container->Children() : nullptr;
    RadioButton* last = nullptr;
    // Only the very last child counts: two radio buttons in a row share a group, while another
    // widget between them starts a new one.
    if (children && children->Len() > 0)
        last = dynamic_cast<RadioButton*>(&children->At(children->Len() - 1));
    if (last && last->group_) {
        group_ = last->group_;
    } else {
        group_ = std::make_shared<RadioButtonGroup>();
        // WS_GROUP on the first button marks where the group begins for the arrow keys.
        style |= WS_GROUP;
    }
    if (auto s = InitWidget(parent, L"BUTTON", style, 0); !s) {
        // Without a group the destructor has nothing to undo; the button was not yet listed.
        group_.reset();
        return s;
    }
    SetBackground(SharedNullBrush());
    addInputEffects();
    group_->buttons_.push_back(this);
    return {};
}

data::Status RadioButton::init() {
    if (auto s = Button::init(); !s) return s;
    MustRegisterProperty("CheckedValue", std::make_unique<ValueProperty>(
                                             [this]() -> PropertyValue {
                                                 // An unchecked button reports an empty value, not
                                                 // its own.
                                                 return Checked() ? value_ : PropertyValue();
                                             },
                                             [this](const PropertyValue& value) -> data::Status {
                                                 bool checked = propertyValuesEqual(value, value_);
                                                 if (checked && group_)
                                                     group_->checkedButton_ = this;
                                                 SetChecked(checked);
                                                 return {};
                                             },
                                             CheckedChanged()));
    return {};
}

bool RadioButton::TextOnLeftSide() const {
    return (style() & BS_LEFTTEXT) != 0;
}

data::Status RadioButton::SetTextOnLeftSide(bool left) {
    return ensureStyleBits(BS_LEFTTEXT, left);
}

LRESULT RadioButton::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam != 0 && group_) {
        // A click on the button already named changes nothing; otherwise the former one is
        // unchecked before this one is checked.
        RadioButton* previous = std::exchange(group_->checkedButton_, this);
        if (previous != this) {
            if (previous) previous->setChecked(false);
            setChecked(true);
        }
    }
    return Button::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
