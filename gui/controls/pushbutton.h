#pragma once
// A push button. In a dialog, the default-button frame goes back to the dialog's default button
// whenever the focus leaves the push buttons.

#include "gui/controls/button.h"
#include "gui/core/container.h"

namespace gui {

class PushButton : public Button {
  public:
    static data::Result<PushButton*> New(ContainerBase& parent);
    data::Status Create(WindowBase& parent);

    // May be wider than its size hint, never narrower, never taller.
    gui::LayoutFlags LayoutFlags() const override { return GrowableHorz; }
    gui::Size SizeHint() const override { return MinSizeHint(); }

    bool ImageAboveText() const;
    data::Status SetImageAboveText(bool above);

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The room between the image and the caption, in 1/96-inch units.
    static constexpr int ImageTextGap = 4;

  protected:
    void imageShown(bool shown) override;

  private:
    // Gives the dialog's default button its frame back unless the focus is on a push button.
    void ensureProperDialogDefaultButton(HWND hwndFocus);

    // The control's own text margin, which the gap to an image adds to.
    RECT captionMargin_{};
};

}  // namespace gui
