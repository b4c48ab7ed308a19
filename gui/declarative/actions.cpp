/*
 * Turns descriptions of commands, sub-menus, separators and tool bars into live actions. A
 * createAction method adds its action to the menu it is given; with a null menu it only returns
 * the action, which is how buildActionsInto fills a tool bar's list. A menu builds its items by
 * passing its new sub-menu down to them. Flags go through setActionBoolOrCondition, which has the
 * builder resolve bindings, so a tool bar leaves its items to a deferred step, when the windows
 * they name are registered.
 */
#include "gui/declarative/actions.h"

#include <typeinfo>

#include <cxxabi.h>

#include <cstdlib>
#include "gui/graphics/bitmap.h"
#include "gui/graphics/resourcemanager.h"

namespace gui::decl {

namespace {

// The readable name of a type, for messages.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the name with malloc, so it is copied into the string and released
    // with free, which accepts the null of a failed call.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

// The enabled and visible state of an action or a menu's action.
data::Status SetEnabledVisible(Builder& b, gui::Action& action, const Property& enabled,
                               const Property& visible, std::string_view kind) {
    auto* a = &action;
    // The kind only serves error messages, where it gives a path such as "Menu.Enabled".
    if (auto s = setActionBoolOrCondition(
            [a](bool v) { return a->SetEnabled(v); },
            [a](std::shared_ptr<gui::Condition> c) { a->SetEnabledCondition(std::move(c)); },
            enabled, std::string(kind) + ".Enabled", b);
        !s)
        return s;
    return setActionBoolOrCondition(
        [a](bool v) { return a->SetVisible(v); },
        [a](std::shared_ptr<gui::Condition> c) { a->SetVisibleCondition(std::move(c)); }, visible,
        std::string(kind) + ".Visible", b);
}

}  // namespace

data::Status setActionImage(gui::Action& action, const PropertyValue& image) {
    if (!image.has_value()) return {};
    // any_cast matches the exact stored type and not a base of it, so each pointer type has its
    // own test before the value is tried as a resource name.
    if (auto* bitmap = std::any_cast<gui::BitmapPtr>(&image)) return action.SetImage(*bitmap);
    if (auto* any = std::any_cast<std::shared_ptr<gui::Image>>(&image))
        return action.SetImage(*any);
    auto name = resourceNameOf(image);
    if (!name) return data::Fail("invalid type");
    auto bitmap = gui::Resources().Bitmap(*name);
    if (!bitmap) return std::unexpected(bitmap.error());
    return action.SetImage(*bitmap);
}

// Exactly one of the two setters runs at most. A plain bool goes to setFlag; a binding or an
// expression goes to setCondition, provided the object found is a Condition, and otherwise fails
// with the path and the type found. A null value leaves the action untouched and succeeds.
data::Status setActionBoolOrCondition(
    const std::function<data::Status(bool)>& setFlag,
    const std::function<void(std::shared_ptr<gui::Condition>)>& setCondition, const Property& value,
    std::string_view path, Builder& b) {
    if (value.IsNull()) return {};
    if (const PropertyValue* plain = value.Plain())
        if (const bool* flag = std::any_cast<bool>(plain)) return setFlag(*flag);
    gui::BindingTarget bound = b.conditionOrProperty(value);
    if (bound.property) {
        if (auto* condition = dynamic_cast<gui::Condition*>(bound.property)) {
            // An aliasing pointer with an empty owner: it refers to the property without owning
            // it, so dropping it deletes nothing and holding it does not keep the property alive.
            setCondition(
                std::shared_ptr<gui::Condition>(std::shared_ptr<gui::Condition>(), condition));
            return {};
        }
        return data::Fail("value of invalid type bound to ", std::string(path), ": ",
                          TypeName(typeid(*bound.property)));
    }
    if (bound.expression) {
        if (auto condition = std::dynamic_pointer_cast<gui::Condition>(bound.expression)) {
            setCondition(std::move(condition));
            return {};
        }
        return data::Fail("value of invalid type bound to ", std::string(path), ": ",
                          TypeName(typeid(*bound.expression)));
    }
    return {};
}

data::Status addToActionList(gui::ActionList& list, const std::vector<gui::ActionPtr>& actions) {
    // Actions added before a failure stay in the list.
    for (const auto& action : actions)
        if (auto s = list.Add(action); !s) return s;
    return {};
}

data::Status buildActionsInto(Builder& b, const std::vector<MenuItem>& items,
                              gui::ActionList& list) {
    for (const auto& item : items) {
        // The null menu keeps the item from adding itself anywhere, so that the next step can put
        // its action into the list.
        auto action = item.Create(b, nullptr);
        if (!action) return std::unexpected(action.error());
        if (auto s = list.Add(*action); !s) return s;
    }
    return {};
}

data::Result<gui::ActionPtr> Action::createAction(Builder& b, gui::Menu* menu) const {
    gui::ActionPtr action = gui::NewAction();
    b.Assign(AssignTo, action);
    if (auto s = action->SetText(Text); !s) return std::unexpected(s.error());
    if (auto s = setActionImage(*action, Image); !s) return std::unexpected(s.error());
    // Records that the condition setter ran. The lambda may hold this local by reference because
    // it is called, if at all, before setActionBoolOrCondition returns.
    bool checkedCondition = false;
    auto* a = action.get();
    if (auto s =
            setActionBoolOrCondition([a](bool v) { return a->SetChecked(v); },
                                     [a, &checkedCondition](std::shared_ptr<gui::Condition> c) {
                                         a->SetCheckedCondition(std::move(c));
                                         checkedCondition = true;
                                     },
                                     Checked, "Action.Checked", b);
        !s)
        return std::unexpected(s.error());
    if (auto s = SetEnabledVisible(b, *action, Enabled, Visible, "Action"); !s)
        return std::unexpected(s.error());
    // A checked state that follows a condition makes the action checkable even when Checkable is
    // false.
    if (Checkable || checkedCondition)
        if (auto s = action->SetCheckable(true); !s) return std::unexpected(s.error());
    if (auto s = action->SetShortcut(Shortcut); !s) return std::unexpected(s.error());
    AttachIfGiven(action->Triggered(), OnTriggered);
    // Adding comes last, so an action that failed in an earlier step never enters the menu.
    if (menu)
        if (auto s = menu->Actions()->Add(action); !s) return std::unexpected(s.error());
    return action;
}

data::Result<gui::ActionPtr> Menu::createAction(Builder& b, gui::Menu* menu) const {
    auto subMenu = gui::NewMenu();
    if (!subMenu) return std::unexpected(subMenu.error());
    gui::ActionPtr action;
    // Here the action enters the parent menu before its text and items are set, because AddMenu is
    // what makes it. Without a parent it is only made, and the caller adds it to a list.
    if (menu) {
        auto added = menu->Actions()->AddMenu(*subMenu);
        if (!added) return std::unexpected(added.error());
        action = *added;
    } else {
        action = gui::NewMenuAction(*subMenu);
    }
    if (auto s = action->SetText(Text); !s) return std::unexpected(s.error());
    if (auto s = setActionImage(*action, Image); !s) return std::unexpected(s.error());
    if (auto s = SetEnabledVisible(b, *action, Enabled, Visible, "Menu"); !s)
        return std::unexpected(s.error());
    for (const auto& item : Items) {
        // Each item adds itself to the sub-menu passed here, so its returned action is looked at
        // only for an error. Nested menus come back to this method the same way.
        auto built = item.Create(b, subMenu->get());
        if (!built) return std::unexpected(built.error());
    }
    AttachIfGiven(action->Triggered(), OnTriggered);
    b.Assign(AssignActionTo, action);
    b.Assign(AssignTo, *subMenu);
    return action;
}

data::Result<gui::ActionPtr> Separator::createAction(Builder&, gui::Menu* menu) const {
    gui::ActionPtr action = gui::NewSeparatorAction();
    if (menu)
        if (auto s = menu->Actions()->Add(action); !s) return std::unexpected(s.error());
    return action;
}

data::Status ToolBar::Create(Builder& b) const {
    auto made = gui::New<gui::ToolBar>(*b.Parent(), Orientation, ButtonStyle);
    if (!made) return std::unexpected(made.error());
    return init(b, **made);
}

data::Status ToolBar::Create(Builder& b, gui::MainWindow& window) const {
    auto bar = std::make_unique<gui::ToolBar>();
    if (auto s = bar->Create(window, Orientation, ButtonStyle); !s) return s;
    // Taken before the move, since init still needs the bar once the window owns it.
    gui::ToolBar* w = bar.get();
    if (auto s = window.SetToolBar(std::move(bar)); !s) return s;
    return init(b, *w);
}

data::Status ToolBar::init(Builder& b, gui::ToolBar& bar) const {
    b.Assign(AssignTo, &bar);
    return b.InitWidget(*this, bar, [this, &b, w = &bar]() -> data::Status {
        // Zero, the default, and negative counts become one row; a count of 3 is passed as it is.
        if (auto s = w->SetMaxTextRows(MaxTextRows > 0 ? MaxTextRows : 1); !s) return s;
        if (!Items.empty()) {
            // Items may be bound to windows that are not built yet, so they wait for the deferred
            // pass. The step reaches them through this, so the description must last until then.
            // When Items is not empty, Actions is not used.
            b.Defer([this, &b, w]() { return buildActionsInto(b, Items, *w->Actions()); });
            return {};
        }
        return addToActionList(*w->Actions(), Actions);
    });
}

}  // namespace gui::decl
