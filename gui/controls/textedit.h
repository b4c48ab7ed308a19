#pragma once
// Multi-line editable text over the system edit control, with optional scroll bars (WS_VSCROLL,
// WS_HSCROLL in the creation style), appending of text and lines, selection, maximum length, text
// alignment and colour, a read-only state and a compact-height mode in which the widget asks for
// a new layout whenever its text or line count changed, once it has painted.

#include <string>
#include <string_view>
#include <utility>

#include "gui/controls/editbase.h"
#include "gui/core/container.h"
#include "gui/core/widgetlayout.h"
#include "gui/layout/geometry.h"

namespace gui {

class TextEdit : public EditBase, public HeightForWidther {
  public:
    ~TextEdit() override;
    static data::Result<TextEdit*> New(ContainerBase& parent, DWORD style = 0);
    data::Status Create(ContainerBase& parent, DWORD style = 0);

    int TextLength() const;
    // Sets the window text; the same text again changes and publishes nothing.
    data::Status SetText(std::string_view text) override;
    bool CompactHeight() const { return compactHeight_; }
    void SetCompactHeight(bool on) { compactHeight_ = on; }
    void ScrollToCaret();
    void ReplaceSelectedText(std::string_view text, bool canUndo);
    // Adds the text at the end and leaves the selection as it was.
    void AppendText(std::string_view text);
    // Adds the text as a new line (CR LF in front unless the edit is empty); the caret ends after
    // it.
    void AddLine(std::string_view text);

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override;
    int HeightForWidth(int width) override;

    void applyFont(gui::Font* font) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    bool compactHeight_ = false;
    bool havePainted_ = false;
    int lastLineCount_ = 0;
};

}  // namespace gui
