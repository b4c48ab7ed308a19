#pragma once
// A check box with two or three states; its state can be kept in the GUI settings file.

#include "gui/controls/button.h"
#include "gui/core/container.h"

namespace gui {

class CheckBox : public Button {
  public:
    static data::Result<CheckBox*> New(ContainerBase& parent);
    // `parent` is a container, or the window of a compound widget that keeps the check box itself.
    data::Status Create(WindowBase& parent);

    gui::LayoutFlags LayoutFlags() const override { return 0; }
    // The box and its text as the control draws them, without the push button's smallest size:
    // a box without text is no wider than its square, so no effect drawn around the widget
    // stands beside the square.
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override { return MinSizeHint(); }

    bool TextOnLeftSide() const;
    data::Status SetTextOnLeftSide(bool left);
    // Three states: the click cycles through unchecked, checked and indeterminate.
    bool Tristate() const;
    data::Status SetTristate(bool tristate);

    gui::CheckState CheckState() const;
    // A change publishes CheckedChanged, then CheckStateChanged.
    void SetCheckState(gui::CheckState state);
    gui::Event& CheckStateChanged() { return checkStateChanged_.Event(); }

    // The state as a decimal number: "0", "1" or "2".
    data::Status SaveState() override;
    // A saved state that is no number (an empty one included) is an error and changes nothing.
    data::Status RestoreState() override;

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  protected:
    data::Status init() override;
    void setChecked(bool checked) override;

  private:
    EventPublisher checkStateChanged_;
};

}  // namespace gui
