#pragma once
// A block of word-wrapped text: its height follows the width its layout gives it, and it is
// aligned in two dimensions.

#include "gui/controls/static.h"
#include "gui/core/widgetlayout.h"

namespace gui {

class TextLabel : public Static, public HeightForWidther {
  public:
    static data::Result<TextLabel*> New(ContainerBase& parent);
    // The style is not applied.
    static data::Result<TextLabel*> NewWithStyle(ContainerBase& parent, DWORD style);
    data::Status Create(ContainerBase& parent);

    // Publishes TextChanged when the text changed.
    data::Status SetText(std::string_view text);
    gui::Event& TextChanged() { return textChanged_.Event(); }

    gui::Alignment2D TextAlignment() const { return textAlignment(); }
    // The default alignment is near-near.
    data::Status SetTextAlignment(gui::Alignment2D alignment);

    gui::LayoutFlags LayoutFlags() const override { return GrowableHorz | GrowableVert; }
    // Wrapped at the minimum width when one is set, else unwrapped.
    gui::Size MinSizeHint() const override;
    // Wrapped at the current width.
    gui::Size SizeHint() const override;
    int HeightForWidth(int width) override;

  private:
    EventPublisher textChanged_;
};

}  // namespace gui
