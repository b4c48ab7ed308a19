#pragma once
// Tool tips: one process-wide tool tip window serves the tip texts of all widgets; each widget is
// a tool identified by its window handle.

#include <set>
#include <string>
#include <string_view>

#include "gui/core/widget.h"

namespace gui {

// The size in UTF-16 units of a tool's text buffer, its terminating zero included.
inline constexpr int maxToolTipTextLen = 1024;

class ToolTip : public WindowBase {
  public:
    // A top-level tool tip window that also shows while its owner is inactive, plus the style
    // given (0x40 for balloons).
    data::Status Create(DWORD style = 0);

    data::Status AddTool(WindowBase& tool) { return addTool(tool, false); }
    data::Status addTool(WindowBase& tool, bool track);
    data::Status RemoveTool(WindowBase& tool);
    // Empty for an unknown tool.
    std::string Text(WindowBase& tool);
    // "unknown tool"; a text longer than the buffer is cut before the character that would not
    // fit.
    data::Status SetText(WindowBase& tool, std::string_view text);
    std::string Title();
    // A title longer than 99 bytes is cut on a character boundary.
    data::Status SetTitle(std::string_view title) { return setTitle(title, 0); }
    data::Status SetInfoTitle(std::string_view title) { return setTitle(title, 1); }
    data::Status SetWarningTitle(std::string_view title) { return setTitle(title, 2); }
    data::Status SetErrorTitle(std::string_view title) { return setTitle(title, 3); }

    // Shows the tip below the middle of the widget until untrack (the balloon of a data-binding
    // error); before the widget's form has started, as soon as it starts. "unknown tool".
    data::Status track(WidgetBase& tool);
    data::Status untrack(WidgetBase& tool);

    // Hands a mouse message of the window to the tool tip when the window is one of its tools
    // (not a tracking one): the toolkit's window procedure tells the tool tip of the pointer,
    // where the tool tip subclassing each tool would cost a server round trip under Wine on every
    // message the tool gets.
    void RelayMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    data::Status setTitle(std::string_view title, int icon);
    bool knows(WindowBase& tool);

    std::set<HWND> pointed_;  // the tools that RelayMouse serves
};

// Made at first use, topmost; a failure is fatal.
ToolTip& globalToolTip();
// RelayMouse of the shared tool tip, once it is made.
void RelayMouseToSharedToolTip(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The longest start of `text` that is at most maxUnits UTF-16 units and ends on a character
// boundary (a character above U+FFFF counts two units).
std::wstring TruncateUtf16(std::wstring_view text, std::size_t maxUnits);
// The longest start of UTF-8 `text` of at most maxBytes bytes that ends on a character boundary.
std::string TruncateUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace gui
