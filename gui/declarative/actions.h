#pragma once
// Menu items and tool bars: Action (a command), Menu (a sub-menu with its own items) and
// Separator, built into a menu bar, a context menu or a tool bar once the window's properties
// are bound, so that conditions may name any widget of the window.
//
//     .MenuItems = {decl::Menu{.Text = "&File", .Items = {
//         decl::Action{.Text = "&Open", .Shortcut = {gui::ModControl, gui::KeyO},
//                      .OnTriggered = open},
//         decl::Separator{},
//         decl::Action{.Text = "E&xit", .OnTriggered = exit}}}}

#include <memory>
#include <string>
#include <vector>

#include "gui/containers/mainwindow.h"
#include "gui/controls/toolbar.h"
#include "gui/core/action.h"
#include "gui/core/menu.h"
#include "gui/declarative/builder.h"

namespace gui::decl {

struct Action {
    gui::ActionPtr* AssignTo = nullptr;
    std::string Text;
    // A bitmap, an integer (the resource named by its decimal digits) or a resource name.
    PropertyValue Image;
    Property Checked;
    Property Enabled;
    Property Visible;
    gui::Shortcut Shortcut;
    Handler OnTriggered;
    bool Checkable = false;

    data::Result<gui::ActionPtr> createAction(Builder& b, gui::Menu* menu) const;
};

struct Menu {
    gui::MenuPtr* AssignTo = nullptr;
    gui::ActionPtr* AssignActionTo = nullptr;
    std::string Text;
    PropertyValue Image;
    Property Enabled;
    Property Visible;
    std::vector<MenuItem> Items;
    Handler OnTriggered;

    data::Result<gui::ActionPtr> createAction(Builder& b, gui::Menu* menu) const;
};

struct Separator {
    data::Result<gui::ActionPtr> createAction(Builder& b, gui::Menu* menu) const;
};

struct ToolBar {
    WindowFields Window;
    WidgetFields Place;
    std::vector<gui::ActionPtr> Actions;
    gui::ToolBar** AssignTo = nullptr;
    gui::ToolBarButtonStyle ButtonStyle = gui::ToolBarButtonImageOnly;
    std::vector<MenuItem> Items;
    int MaxTextRows = 0;
    gui::Orientation Orientation = gui::Orientation::Horizontal;

    static constexpr auto Fields() {
        using T = ToolBar;
        return std::tuple{data::Embed(&T::Window),
                          data::Embed(&T::Place),
                          data::Field("Actions", &T::Actions),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("ButtonStyle", &T::ButtonStyle),
                          data::Field("Items", &T::Items),
                          data::Field("MaxTextRows", &T::MaxTextRows),
                          data::Field("Orientation", &T::Orientation)};
    }
    // A tool bar among the children of the builder's parent.
    data::Status Create(Builder& b) const;
    // A tool bar for a main window, which takes it in place of its default one.
    data::Status Create(Builder& b, gui::MainWindow& window) const;

  private:
    data::Status init(Builder& b, gui::ToolBar& bar) const;
};

// Sets an action's image after an Image field's value ("invalid type" for a value of another
// kind).
data::Status setActionImage(gui::Action& action, const PropertyValue& image);

// Sets a flag of an action, or a condition the flag follows, after a Property value.
data::Status setActionBoolOrCondition(
    const std::function<data::Status(bool)>& setFlag,
    const std::function<void(std::shared_ptr<gui::Condition>)>& setCondition, const Property& value,
    std::string_view path, Builder& b);

// Appends the actions in order; the first error stops.
data::Status addToActionList(gui::ActionList& list, const std::vector<gui::ActionPtr>& actions);

// Builds menu items and appends their actions to a list (a tool bar's); the first error stops.
data::Status buildActionsInto(Builder& b, const std::vector<MenuItem>& items,
                              gui::ActionList& list);

}  // namespace gui::decl
