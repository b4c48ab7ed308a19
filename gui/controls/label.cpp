/*
 * Adds a text property, a change event and a one-line alignment to the text drawing of Static. The
 * factories differ in the drawing they ask for, and Create must build the control before it sets
 * the alignment and registers the property.
 */
#include "gui/controls/label.h"

#include "gui/core/property.h"

namespace gui {

data::Result<Label*> Label::New(ContainerBase& parent) {
    return gui::New<Label>(parent);
}

data::Result<Label*> Label::NewWithStyle(ContainerBase& parent, DWORD) {
    return gui::New<Label>(parent);
}

data::Result<Label*> Label::NewPainted(ContainerBase& parent) {
    return gui::New<Label>(parent, TextDrawing::OwnWindow);
}

data::Status Label::Create(ContainerBase& parent, TextDrawing drawing) {
    if (auto s = create(parent, drawing); !s) return s;
    if (auto s = setTextAlignment1D(AlignNear); !s) return s;
    MustRegisterProperty("Text",
                         NewTextProperty([this]() -> std::string { return std::string(Text()); },
                                         [this](const std::string& text) { return SetText(text); },
                                         textChanged_.Event()));
    return {};
}

data::Status Label::SetText(std::string_view text) {
    auto changed = setText(text);
    if (!changed) return std::unexpected(changed.error());
    // Setting the text already shown succeeds without an event, so handlers that write the text
    // back don't loop.
    if (*changed) textChanged_.Publish();
    return {};
}

data::Status Label::SetTextAlignment(gui::Alignment1D alignment) {
    // The default alignment is stored as near.
    return setTextAlignment1D(alignment == AlignDefault ? AlignNear : alignment);
}

}  // namespace gui
