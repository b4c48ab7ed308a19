/*
 * Shows wrapped text in a static control and measures it for layouts: the three size methods all
 * go through textSize and differ only in the width they pass. A changed text is announced through
 * one publisher, which also serves the registered Text property.
 */
#include "gui/controls/textlabel.h"

#include "gui/core/property.h"

namespace gui {

data::Result<TextLabel*> TextLabel::New(ContainerBase& parent) {
    return gui::New<TextLabel>(parent);
}

data::Result<TextLabel*> TextLabel::NewWithStyle(ContainerBase& parent, DWORD) {
    return gui::New<TextLabel>(parent);
}

data::Status TextLabel::Create(ContainerBase& parent) {
    if (auto s = create(parent); !s) return s;
    // The inner control is left-aligned already.
    storeTextAlignment(AlignHNearVNear);
    MustRegisterProperty("Text",
                         NewTextProperty([this]() -> std::string { return std::string(Text()); },
                                         [this](const std::string& text) { return SetText(text); },
                                         textChanged_.Event()));
    return {};
}

data::Status TextLabel::SetText(std::string_view text) {
    auto changed = setText(text);
    // setText reports whether the text differed, so setting the same text again succeeds without
    // an event.
    if (!changed) return std::unexpected(changed.error());
    if (*changed) textChanged_.Publish();
    return {};
}

data::Status TextLabel::SetTextAlignment(gui::Alignment2D alignment) {
    // The default is replaced here by the same near-near alignment that Create stores.
    return setTextAlignment(alignment == AlignHVDefault ? AlignHNearVNear : alignment);
}

gui::Size TextLabel::MinSizeHint() const {
    gui::Size min = MinSizePixels();
    return textSize(min.Width > 0 ? min.Width : 0);
}

gui::Size TextLabel::SizeHint() const {
    return textSize(WidthPixels());
}

int TextLabel::HeightForWidth(int width) {
    return textSize(width).Height;
}

}  // namespace gui
