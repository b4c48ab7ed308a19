#pragma once
// The base of the controls of the Win32 class "BUTTON" (push button, check box, radio button): the
// caption, an optional image, the checked state, their events and bindable properties, and the
// checked state kept in the GUI settings file.

#include <windows.h>

#include <any>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "gui/core/widget.h"
#include "gui/graphics/image.h"

namespace gui {

// The system's check states.
enum CheckState : int {
    CheckUnchecked = 0,
    CheckChecked = 1,
    CheckIndeterminate = 2,
};

class Button : public WidgetBase {
  public:
    // The caption is the window text (WindowBase::Text). Setting the current caption again does
    // nothing; a new one asks the parent for a new layout.
    data::Status SetText(std::string_view text);

    const std::shared_ptr<gui::Image>& Image() const { return image_; }
    // Shows the image's bitmap at the window's DPI (null shows none) and publishes ImageChanged; an
    // error of making the bitmap leaves the old image.
    data::Status SetImage(std::shared_ptr<gui::Image> image);

    // Exactly checked (an indeterminate check box is not).
    bool Checked() const;
    void SetChecked(bool checked);

    gui::Event& CheckedChanged() { return checkedChanged_.Event(); }
    // A click the control reports (mouse, keyboard or BM_CLICK).
    gui::Event& Clicked() { return clicked_.Event(); }
    gui::Event& TextChanged() { return textChanged_.Event(); }
    gui::Event& ImageChanged() { return imageChanged_.Event(); }

    bool Persistent() const override { return persistent_; }
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    // "true" or "false"; an empty saved state restores unchecked.
    data::Status SaveState() override;
    data::Status RestoreState() override;

    // The larger, per axis, of the control's ideal size and 50 by 14 dialog units.
    gui::Size MinSizeHint() const override;
    // The control's ideal size when it has a caption: a caption is never cut, whatever maximum
    // the button is given.
    gui::Size ContentMinSize() const override;
    // A check box or radio button shows its mark and caption from its left edge: its effects
    // stand around them, not at the far end of a row it was stretched along (a stray bar after
    // the caption). With its mark on the right it shows its whole width.
    gui::Rectangle EffectBoundsPixels() const override;
    void ApplyDPI(int dpi) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  protected:
    // Registers "Checked", "Image" and "Text".
    data::Status init() override;
    // Sets the control's check and publishes CheckedChanged; the concrete buttons add to it.
    virtual void setChecked(bool checked);
    void publishCheckedChanged() { checkedChanged_.Publish(); }
    // The effects the parent draws around input controls.
    void addInputEffects();
    // Sets `set` and clears `clear` in the window style.
    data::Status setAndClearStyleBits(DWORD set, DWORD clear);
    data::Status ensureStyleBits(DWORD bits, bool set) {
        return set ? setAndClearStyleBits(bits, 0) : setAndClearStyleBits(0, bits);
    }
    DWORD style() const;
    // Called when the control has just been given its image (or none), before the new layout.
    virtual void imageShown(bool shown) {}
    // What `measure` gives, measured again only once the text, font, image, style, theme or DPI
    // changed: a layout pass asks each child several times, and under Wine every question to the
    // control (its text, its ideal size, a device context) costs server round trips.
    template <class Measure>
    gui::Size rememberedHint(Measure&& measure) const {
        return remembered(hint_, std::forward<Measure>(measure));
    }

  private:
    // A measure kept with the font and DPI it was taken at.
    struct Remembered {
        std::optional<gui::Size> size;
        HFONT font = nullptr;
        int dpi = 0;
    };
    template <class Measure>
    gui::Size remembered(Remembered& kept, Measure&& measure) const {
        if (!Handle()) return measure();
        const int dpi = DPI();
        if (!kept.size || kept.font != FontHandle() || kept.dpi != dpi)
            kept = {measure(), FontHandle(), dpi};
        return *kept.size;
    }
    // The layouts' minimum and the caption's own size, both measured again after a change.
    mutable Remembered hint_, content_;
    std::shared_ptr<gui::Image> image_;
    bool persistent_ = false;
    EventPublisher checkedChanged_, clicked_, textChanged_, imageChanged_;
};

}  // namespace gui
