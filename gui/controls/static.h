#pragma once
// The base of the read-only text widgets (label, text label): an outer window of its own class
// that takes part in layout, colour and enabling, with a Win32 "static" control inside it that
// draws the text. The horizontal part of the text alignment is the inner control's style; the
// vertical part decides where the outer window places the inner control. A widget made to paint
// its own text has no inner control: its window draws the text where the control would, so a page
// of many captions makes half the windows.

#include <windows.h>

#include <string>
#include <string_view>

#include "gui/core/container.h"

namespace gui {

// Where a static widget's text is drawn.
enum class TextDrawing {
    InnerControl,  // a Win32 "static" control inside the widget's window
    OwnWindow,     // the widget's window itself
};

class Static : public WidgetBase, public TextColorer {
  public:
    ~Static() override;
    void Dispose() override;

    // Null when the widget paints its text itself.
    HWND StaticHandle() const { return hwndStatic_; }
    gui::Alignment2D textAlignment() const { return textAlignment_; }

    // 0 paints in the system's window text colour.
    gui::Color TextColor() const override { return textColor_; }
    void SetTextColor(gui::Color color);

    // Once the text "~" has been shown the widget keeps the size its layout gives it: greedy
    // horizontally, and text changes ask for no layout.
    bool frozenSize() const { return frozenSize_; }

    gui::LayoutFlags LayoutFlags() const override;
    // The unwrapped size of the text.
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override;
    void applyEnabled(bool enabled) override;
    void applyFont(gui::Font* font) override;

    // Center gives center-center, far gives far-center, anything else near-center.
    data::Status setTextAlignment1D(gui::Alignment1D alignment);
    data::Status setTextAlignment(gui::Alignment2D alignment);
    // Whether the text changed; an error of setting either window's text or of the layout.
    data::Result<bool> setText(std::string_view text);
    // Places the inner control inside the client area by the vertical alignment.
    void updateStaticBounds();

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  protected:
    // Makes the outer window in `parent`, then the inner control unless the window draws the text.
    data::Status create(WindowBase& parent, TextDrawing drawing = TextDrawing::InnerControl);
    // The text's pixel size, wrapped at `width` when it is above 0.
    gui::Size textSize(int width) const;
    void storeTextAlignment(gui::Alignment2D alignment) { textAlignment_ = alignment; }

  private:
    friend LRESULT CALLBACK staticWndProc(HWND, UINT, WPARAM, LPARAM);
    // The inner static control that draws the text when the window does not.
    data::Status createInnerStatic();
    // Where the text stands in the client area, by the vertical alignment.
    RECT textBounds() const;
    // The text as the inner control would draw it, for a widget without one.
    void paintText();
    HWND hwndStatic_ = nullptr;
    WNDPROC origStaticWndProc_ = nullptr;
    gui::Alignment2D textAlignment_ = AlignHVDefault;
    gui::Color textColor_{};
    bool frozenSize_ = false;
    bool paintsText_ = false;
};

// The horizontal part of a two-dimensional alignment: near, center or far (default counts as near).
gui::Alignment1D horizontalPart(gui::Alignment2D alignment);

}  // namespace gui
