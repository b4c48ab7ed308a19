#pragma once
// What the line edit and the text edit share over the system edit control: selection, maximum
// length, text alignment and colour, the read-only state, their events and their "ReadOnly" and
// "Text" properties.

#include <string_view>
#include <utility>

#include "gui/core/container.h"
#include "gui/layout/geometry.h"

namespace gui {

class EditBase : public WidgetBase, public TextColorer, public ReadOnlyer, public TextSelecter {
  public:
    int MaxLength() const;
    void SetMaxLength(int n);
    std::pair<int, int> TextSelection() const;
    void SetTextSelection(int start, int end) override;
    Alignment1D TextAlignment() const;
    data::Status SetTextAlignment(Alignment1D alignment);

    bool ReadOnly() const override;
    // Publishes ReadOnlyChanged, changed or not.
    virtual data::Status SetReadOnly(bool readOnly);
    // The window text.
    virtual data::Status SetText(std::string_view text) { return WindowBase::SetText(text); }

    gui::Color TextColor() const override { return textColor_; }
    void SetTextColor(gui::Color color);

    gui::Event& EditingFinished() { return editingFinished_.Event(); }
    gui::Event& TextChanged() { return textChanged_.Event(); }
    gui::Event& ReadOnlyChanged() { return readOnlyChanged_.Event(); }

  protected:
    data::Status init() override;

    EventPublisher editingFinished_, readOnlyChanged_, textChanged_;
    gui::Color textColor_{};
};

}  // namespace gui
