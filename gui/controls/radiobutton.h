#pragma once
// Radio buttons. Radio buttons made one after another in the same container form a group; any
// other widget made in between ends it. A click checks the clicked button and unchecks the group's
// previously checked one; the "CheckedValue" property checks the button whose value it is given.

#include <memory>
#include <vector>

#include "gui/controls/button.h"
#include "gui/core/container.h"
#include "gui/core/property.h"

namespace gui {

class RadioButton;

class RadioButtonGroup {
  public:
    // The group's buttons in the order they were made.
    std::vector<RadioButton*> Buttons() const { return buttons_; }
    // The button last checked by a click or the "CheckedValue" property, or null.
    RadioButton* CheckedButton() const { return checkedButton_; }

  private:
    friend class RadioButton;
    std::vector<RadioButton*> buttons_;
    RadioButton* checkedButton_ = nullptr;
};

class RadioButton : public Button {
  public:
    ~RadioButton() override;
    static data::Result<RadioButton*> New(ContainerBase& parent);
    data::Status Create(ContainerBase& parent);

    gui::LayoutFlags LayoutFlags() const override { return 0; }
    gui::Size SizeHint() const override { return MinSizeHint(); }

    bool TextOnLeftSide() const;
    data::Status SetTextOnLeftSide(bool left);

    RadioButtonGroup* Group() const { return group_.get(); }
    // What the button stands for when it is the checked one of its group.
    const PropertyValue& Value() const { return value_; }
    void SetValue(PropertyValue value) { value_ = std::move(value); }

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  protected:
    data::Status init() override;

  private:
    std::shared_ptr<RadioButtonGroup> group_;
    PropertyValue value_;
};

}  // namespace gui
