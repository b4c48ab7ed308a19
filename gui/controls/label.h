#pragma once
// A text sized to its natural, unwrapped extent, aligned left, centred or right along its line and
// centred vertically in the space its layout gives it. A label made by NewPainted draws its text in
// its own window, with no inner control.

#include "gui/controls/static.h"

namespace gui {

class Label : public Static {
  public:
    static data::Result<Label*> New(ContainerBase& parent);
    // The style is not applied.
    static data::Result<Label*> NewWithStyle(ContainerBase& parent, DWORD style);
    static data::Result<Label*> NewPainted(ContainerBase& parent);
    data::Status Create(ContainerBase& parent, TextDrawing drawing = TextDrawing::InnerControl);

    // Publishes TextChanged when the text changed.
    data::Status SetText(std::string_view text);
    gui::Event& TextChanged() { return textChanged_.Event(); }

    gui::Alignment1D TextAlignment() const { return horizontalPart(textAlignment()); }
    // The default alignment is near.
    data::Status SetTextAlignment(gui::Alignment1D alignment);

  private:
    EventPublisher textChanged_;
};

}  // namespace gui
