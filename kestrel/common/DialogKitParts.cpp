// The kit's parts of windows built step by step: table columns, boxes, splitters, tab pages and
// menus.
#include <utility>

#include "gui/containers/splitterhandle.h"
#include "gui/containers/splitterlayout.h"
#include "gui/controls/customwidget.h"
#include "gui/core/menutext.h"
#include "gui/graphics/brush.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {

// ---- Tables ----

data::Status AddTableColumn(gui::TableView& table, const ColumnSpec& spec) {
    // The column is set up in full before it joins the table, so a setter that fails returns its
    // error with the table unchanged.
    auto column = gui::TableViewColumn::New();
    column->SetName(spec.name);
    if (auto s = column->SetTitle(spec.title.empty() ? spec.name : spec.title); !s) return s;
    // A width of 0 or less is not passed on and the column keeps the table's default;
    // AddTableColumns relies on this for its zero widths.
    if (spec.width > 0) {
        if (auto s = column->SetWidth(spec.width); !s) return s;
    }
    if (spec.right) {
        if (auto s = column->SetAlignment(gui::AlignFar); !s) return s;
    }
    if (!spec.visible) {
        if (auto s = column->SetVisible(false); !s) return s;
    }
    return table.Columns().Add(column);
}

data::Status AddTableColumns(gui::TableView& table,
                             const std::vector<std::pair<std::string, int>>& columns) {
    // Stops at the first column that fails. The columns before it stay in the table: if the second
    // of three fails, the table is left with the first alone.
    for (const auto& [name, width] : columns)
        if (auto s = AddTableColumn(table, {.name = name, .width = width}); !s) return s;
    return {};
}

void StretchLastColumn(gui::FormBase& form, gui::TableView& table) {
    // Success at once ends the matter. Otherwise the attempt is repeated when the form starts.
    // That handler holds a reference, so the table must still exist when Starting is raised; a
    // second failure is dropped, as no caller is left to take it.
    if (table.SetLastColumnStretched(true)) return;
    form.Starting().Attach([&table] { (void)table.SetLastColumnStretched(true); });
}

// ---- Boxes, splitters and tab pages ----

gui::BoxLayout& SetBoxLayout(gui::ContainerBase& container, gui::Orientation orientation, Box box) {
    auto layout = std::make_unique<gui::BoxLayout>(orientation);
    // The reference is taken while the pointer still owns the layout. SetLayout below takes over
    // the ownership, but the object stays where it is, so the reference returned is good for as
    // long as the container keeps this layout.
    gui::BoxLayout& made = *layout;
    // The two tests split the three kinds: Default gets margins 9 and spacing 6, NoMargins only
    // the spacing, and Tight passes both by.
    if (box == Box::Default) {
        data::Must(made.SetMargins({9, 9, 9, 9}));
    }
    if (box != Box::Tight) {
        data::Must(made.SetSpacing(6));
    }
    data::Must(container.SetLayout(std::move(layout)));
    return made;
}

gui::BoxLayout& SetVBox(gui::ContainerBase& container, Box box) {
    return SetBoxLayout(container, gui::Orientation::Vertical, box);
}

gui::Composite* NewComposite(gui::ContainerBase& parent, std::string name,
                             gui::Orientation orientation, Box box) {
    gui::Composite* composite = data::Must(gui::Composite::New(parent));
    composite->SetName(std::move(name));
    SetBoxLayout(*composite, orientation, box);
    return composite;
}

gui::Splitter* NewSplitter(gui::ContainerBase& parent, std::string name,
                           gui::Orientation orientation) {
    gui::Splitter* splitter = data::Must(gui::Splitter::New(parent, orientation));
    splitter->SetName(std::move(name));
    return splitter;
}

// Marks only the panes present at the time of the call, so call it once the splitter has its
// panes. It sets the fixed mark and never clears one. With pane, handle, pane, handle, pane
// (indexes 0 to 4), firstFixed 1 and lastFixed 1 fix items 0 and 4; firstFixed 2 adds nothing,
// since item 1 is a handle, and it takes 3 to reach the second pane.
void FixSplitterItems(gui::Splitter& splitter, int firstFixed, int lastFixed) {
    const auto& items = splitter.Children()->Items();
    // Signed on purpose of the test below: with 5 items and lastFixed 7 the bound is -2 and every
    // pane is fixed, where an unsigned difference would wrap to a huge number and fix none.
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        // Handles keep their width anyway: only the panes are marked.
        if (dynamic_cast<gui::SplitterHandle*>(items[i])) {
            continue;
        }
        if (i < firstFixed || i >= count - lastFixed) {
            data::Must(splitter.SetFixed(*items[i], true));
        }
    }
}

gui::Composite* NewEmptyView(gui::ContainerBase& parent, std::string name) {
    gui::Composite* view =
        NewComposite(parent, std::move(name), gui::Orientation::Vertical, Box::Tight);
    // A blank surface that grows both ways, so that splitters give the place its share.
    data::Must(gui::New<gui::CustomWidget>(
        *view, DWORD{0},
        gui::PaintFunc([](gui::Canvas&, gui::Rectangle) { return data::Status{}; })));
    return view;
}

gui::Label* NewTitleLabel(gui::ContainerBase& parent, std::string_view text) {
    gui::Label* label = data::Must(gui::Label::New(parent));
    data::Must(label->SetText(text));
    data::Must(label->SetTextAlignment(gui::AlignCenter));
    return label;
}

gui::TextEdit* NewCommentBox(gui::ContainerBase& parent, std::string name, gui::Size minSize) {
    gui::TextEdit* box = data::Must(gui::TextEdit::New(parent, WS_VSCROLL));
    box->SetName(std::move(name));
    // No maximum is passed, so both axes stay free to grow beyond minSize.
    SetMinMax(*box, minSize);
    return box;
}

void SetBackground(gui::WindowBase& window, std::uint32_t color) {
    // The low byte is red: 0x000000FF gives pure red and 0x00FF0000 pure blue.
    std::shared_ptr<gui::Brush> brush = data::Must(gui::NewSolidColorBrush(gui::Color{color}));
    window.SetBackground(std::move(brush));
}

void SetMinMax(gui::WindowBase& window, gui::Size min, gui::Size max) {
    data::Must(window.SetMinMaxSize(min, max));
}

void SetStretch(gui::WidgetBase& widget, int factor) {
    // The factor belongs to the parent's layout, not to the widget, so the parent needs its layout
    // before this is called; without one the call does nothing. Panes of a splitter are served as
    // well as box items. In a layout of another kind, such as a grid, the factor is ignored
    // without a fault.
    gui::ContainerBase* parent = widget.Parent();
    if (!parent || !parent->Layout()) {
        return;
    }
    if (auto* box = dynamic_cast<gui::BoxLayout*>(parent->Layout())) {
        data::Must(box->SetStretchFactor(widget, factor));
    } else if (auto* split = dynamic_cast<gui::SplitterLayout*>(parent->Layout())) {
        data::Must(split->SetStretchFactor(widget, factor));
    }
}

gui::TabPage* AddTabPage(gui::TabWidget& tabs, std::string title, std::string name,
                         std::string_view icon, Box box, std::uint32_t background) {
    gui::TabPage* page = data::Must(tabs.AddPage(std::move(title)));
    page->SetName(std::move(name));
    // An icon name without an image leaves the page with its title alone; that is no fault.
    if (auto image = ResourceIcon(icon)) {
        data::Must(page->SetImage(image));
    }
    SetVBox(*page, box);
    // The marker can't clash with a real colour, whose top byte is 0: white is 0x00FFFFFF and is
    // still painted.
    if (background != kNoBackground) {
        SetBackground(*page, background);
    }
    return page;
}

gui::TabPage* AddTabPage(gui::TabWidget& tabs, std::string title, std::string_view icon, Box box,
                         std::uint32_t background) {
    // The copy must come before the call: the title is moved there, and the order in which
    // arguments are evaluated is not fixed.
    std::string name = title;
    return AddTabPage(tabs, std::move(title), std::move(name), icon, box, background);
}

// ---- Menus ----

gui::ActionPtr NewEntry(std::string text, std::string_view icon, gui::Shortcut shortcut) {
    gui::ActionPtr entry = gui::NewAction();
    data::Must(entry->SetText(std::move(text)));
    if (!icon.empty()) {
        if (auto image = ResourceIcon(icon)) {
            data::Must(entry->SetImage(image));
        }
    }
    // A key of 0 means no shortcut, even if modifiers are given.
    if (shortcut.Key != 0) {
        data::Must(entry->SetShortcut(shortcut));
    }
    return entry;
}

void AddEntry(gui::Menu& menu, const gui::ActionPtr& entry) {
    data::Must(menu.Actions()->Add(entry));
}

void AddSeparator(gui::Menu& menu) {
    AddEntry(menu, gui::NewSeparatorAction());
}

gui::ActionPtr AddMenuItem(gui::Menu& menu, const std::string& text, std::function<void()> run,
                           std::string_view icon, gui::Shortcut shortcut) {
    // For a separator the icon, shortcut and `run` are ignored, but the action is still added and
    // returned.
    gui::ActionPtr entry =
        text.empty() ? gui::NewSeparatorAction() : NewEntry(text, icon, shortcut);
    // An empty function is not attached, as calling one throws; the entry then shows but does
    // nothing.
    if (!text.empty() && run) entry->Triggered().Attach(std::move(run));
    AddEntry(menu, entry);
    return entry;
}

void AddMenu(gui::Menu& menu, gui::MenuPtr sub, std::string text) {
    gui::ActionPtr entry = data::Must(menu.Actions()->AddMenu(std::move(sub)));
    data::Must(entry->SetText(std::move(text)));
}

gui::MenuPtr AddSubMenu(gui::Menu& menu, std::string text, std::string_view icon) {
    gui::MenuPtr sub = data::Must(gui::NewMenu());
    // The sub-menu is attached while still empty and passed without a move, because the caller
    // gets the same menu back to fill. AddMenu, whose menu is already built, gives its pointer
    // away.
    gui::ActionPtr entry = data::Must(menu.Actions()->AddMenu(sub));
    data::Must(entry->SetText(std::move(text)));
    if (!icon.empty()) {
        if (auto image = ResourceIcon(icon)) {
            data::Must(entry->SetImage(image));
        }
    }
    return sub;
}

gui::MenuPtr NewContextMenu(const std::vector<ContextMenuEntry>& entries) {
    gui::MenuPtr menu = data::Must(gui::NewMenu());
    for (const ContextMenuEntry& entry : entries) {
        // The command alone decides: an entry with a text but no command becomes a separator and
        // its text is not shown.
        if (!entry.command) {
            AddSeparator(*menu);
            continue;
        }
        gui::ActionPtr action = NewEntry(entry.text, entry.icon, entry.shortcut);
        // The command is copied, so the list may go once the menu is built; what a command
        // captures by reference must outlive the menu.
        action->Triggered().Attach(entry.command);
        AddEntry(*menu, action);
    }
    return menu;
}

}  // namespace kestrel
