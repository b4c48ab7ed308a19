#pragma once
// Small helpers for building the program's windows by hand: every step that fails raises a fault
// with the toolkit's error, which the window's run catches and records.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/Must.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/splitter.h"
#include "gui/containers/tabpage.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/label.h"
#include "gui/controls/textedit.h"
#include "gui/core/action.h"
#include "gui/core/container.h"
#include "gui/core/menu.h"

namespace kestrel::ui {

// The toolkit's default box: margins 9 and spacing 6; a tight box has neither.
enum class Box { Default, Tight, NoMargins };
gui::BoxLayout& SetBoxLayout(gui::ContainerBase& container, gui::Orientation orientation,
                             Box box = Box::Default);
gui::BoxLayout& SetVBox(gui::ContainerBase& container, Box box = Box::Default);

// A named composite with a box layout.
gui::Composite* NewComposite(gui::ContainerBase& parent, std::string name,
                             gui::Orientation orientation, Box box = Box::Default);
// A named splitter; the first `firstFixed` and the last `lastFixed` items (panes and handles
// counted alike) keep their size when the splitter is resized.
gui::Splitter* NewSplitter(gui::ContainerBase& parent, std::string name,
                           gui::Orientation orientation);
void FixSplitterItems(gui::Splitter& splitter, int firstFixed, int lastFixed);

// An empty place that takes the room a view will fill: named, growing both ways.
gui::Composite* NewEmptyView(gui::ContainerBase& parent, std::string name);

// A centred title label.
gui::Label* NewTitleLabel(gui::ContainerBase& parent, std::string_view text);
// A multi-line comment box with a vertical scroll bar.
gui::TextEdit* NewCommentBox(gui::ContainerBase& parent, std::string name, gui::Size minSize);

// A solid background of a palette colour (0x00BBGGRR).
void SetBackground(gui::WindowBase& window, std::uint32_t color);

// Sizes in the toolkit's layout units; 0 leaves a dimension free.
void SetMinMax(gui::WindowBase& window, gui::Size min, gui::Size max = {});
// The stretch factor within the parent's box layout.
void SetStretch(gui::WidgetBase& widget, int factor);

// No background colour of its own.
inline constexpr std::uint32_t kNoBackground = 0xFFFFFFFFu;

// A named tab page with its title, icon, layout and background.
gui::TabPage* AddTabPage(gui::TabWidget& tabs, std::string title, std::string name,
                         std::string_view icon, Box box, std::uint32_t background);
gui::TabPage* AddTabPage(gui::TabWidget& tabs, std::string title, std::string_view icon, Box box,
                         std::uint32_t background);

// A menu entry: text, icon from the icon cache, shortcut.
gui::ActionPtr NewEntry(std::string text, std::string_view icon = {}, gui::Shortcut shortcut = {});
// An entry that shows a shortcut which a later entry of the bar receives (the later entry
// created takes the key): the key is shown in the text only.
gui::ActionPtr NewShadowedEntry(std::string text, std::string_view icon, gui::Shortcut shortcut);
// Appends an entry, a separator or a submenu to a menu.
void Add(gui::Menu& menu, const gui::ActionPtr& entry);
void AddSeparator(gui::Menu& menu);
std::shared_ptr<gui::Menu> AddSubMenu(gui::Menu& menu, std::string text, std::string_view icon);
// Places a menu built elsewhere as a sub-menu titled `text`.
void AddMenu(gui::Menu& menu, std::shared_ptr<gui::Menu> sub, std::string text);

}  // namespace kestrel::ui
