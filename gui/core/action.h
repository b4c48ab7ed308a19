#pragma once
// Actions: every command the user can give through a menu, a tool bar button or a keyboard
// shortcut. Menus and tool bars observe ordered action lists and follow every change of the
// actions they show.
//
// Command ids: each action made gets a 16-bit command id from a process-wide counter that starts
// at 3 (1 and 2 are a dialog's OK and Cancel). An id still held by a live action is never given
// to another one, also after the counter wrapped, so a menu command always finds its own action.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Error.h"
#include "gui/core/event.h"
#include "gui/core/keyboard.h"
#include "gui/core/property.h"
#include "gui/graphics/image.h"

namespace gui {

class Action;
class Menu;
class WindowBase;
using ActionPtr = std::shared_ptr<Action>;

// The menus and tool bars that show an action.
class ActionChangedHandler {
  public:
    virtual ~ActionChangedHandler() = default;
    virtual data::Status onActionChanged(Action& action) = 0;
    virtual data::Status onActionVisibleChanged(Action& action) = 0;
};

class Action : public std::enable_shared_from_this<Action> {
  public:
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    std::uint16_t ID() const { return id_; }
    const std::shared_ptr<gui::Menu>& Menu() const { return menu_; }
    bool IsSeparator() const { return id_ == 0 || text_ == "-"; }

    bool Checkable() const { return checkable_; }
    bool Checked() const { return checked_; }
    bool Default() const { return isDefault_; }
    bool Enabled() const { return enabled_; }
    bool Exclusive() const { return exclusive_; }
    bool Visible() const { return visible_; }
    const std::shared_ptr<gui::Image>& Image() const { return image_; }
    gui::Shortcut Shortcut() const { return shortcut_; }
    const std::string& Text() const { return text_; }
    const std::string& ToolTip() const { return toolTip_; }
    Condition* CheckedCondition() const { return checkedCondition_.get(); }
    Condition* DefaultCondition() const { return defaultCondition_.get(); }
    Condition* EnabledCondition() const { return enabledCondition_.get(); }
    Condition* VisibleCondition() const { return visibleCondition_.get(); }
    gui::Event& Triggered() { return triggered_.Event(); }

    // Each setter does nothing for an unchanged value; otherwise it stores the value and tells
    // the observers in order. When one fails, the old value is stored and shown again and the
    // first error returned.
    data::Status SetCheckable(bool value);
    data::Status SetExclusive(bool value);
    data::Status SetText(std::string value);
    data::Status SetToolTip(std::string value);
    data::Status SetImage(std::shared_ptr<gui::Image> value);
    // With a checked condition that is a boolean property, the value goes through the property
    // first; any other condition refuses ("the checked state follows a condition").
    data::Status SetChecked(bool value);
    data::Status SetDefault(bool value);
    // "the enabled state follows a condition" while one is attached.
    data::Status SetEnabled(bool value);
    // "the visibility follows a condition" while one is attached.
    data::Status SetVisible(bool value);
    data::Status SetShortcut(gui::Shortcut value);

    // Attach (or, with null, detach) a condition that drives the flag. Not owned.
    void SetCheckedCondition(std::shared_ptr<Condition> c);
    void SetDefaultCondition(std::shared_ptr<Condition> c);
    void SetEnabledCondition(std::shared_ptr<Condition> c);
    void SetVisibleCondition(std::shared_ptr<Condition> c);

    // Flips a checkable action's check, then publishes Triggered.
    void raiseTriggered();
    void addChangedHandler(ActionChangedHandler* h) { changedHandlers_.push_back(h); }
    void removeChangedHandler(ActionChangedHandler* h);
    bool hasChangedHandler(ActionChangedHandler* h) const;
    data::Status raiseChanged();
    data::Status raiseVisibleChanged();
    // One per action list holding the action; the last release takes it out of the registries.
    void addRef();
    void release();
    int refCount() const { return refCount_; }
    // Enters the action in the id registry again after its last list released it, with a new id
    // when another action took its old one meanwhile.
    void ensureRegistered();

  private:
    friend ActionPtr NewAction();
    friend ActionPtr NewMenuAction(std::shared_ptr<gui::Menu> menu);
    friend ActionPtr NewSeparatorAction();
    Action() = default;

    template <class T>
    data::Status change(T& field, T value, bool visibility);
    // The action shares the condition and follows it while it is set.
    void setCondition(std::shared_ptr<Condition>& field, Subscription& changed,
                      std::shared_ptr<Condition> c, bool& flag, bool visibility);

    std::shared_ptr<gui::Menu> menu_;
    EventPublisher triggered_;
    std::vector<ActionChangedHandler*> changedHandlers_;
    std::string text_, toolTip_;
    std::shared_ptr<gui::Image> image_;
    std::shared_ptr<Condition> checkedCondition_;
    Subscription checkedConditionChanged_;
    std::shared_ptr<Condition> defaultCondition_;
    Subscription defaultConditionChanged_;
    std::shared_ptr<Condition> enabledCondition_;
    Subscription enabledConditionChanged_;
    std::shared_ptr<Condition> visibleCondition_;
    Subscription visibleConditionChanged_;
    int refCount_ = 0;
    gui::Shortcut shortcut_;
    bool enabled_ = true, visible_ = true, checkable_ = false, checked_ = false, isDefault_ = false,
         exclusive_ = false;
    std::uint16_t id_ = 0;
};

// A new enabled, visible action with the next free command id.
ActionPtr NewAction();
// An action that opens a submenu; it owns the menu.
ActionPtr NewMenuAction(std::shared_ptr<Menu> menu);
// Id 0, not registered.
ActionPtr NewSeparatorAction();

// The registered action of a command id, or null.
Action* ActionById(std::uint16_t id);
// The action that last took a shortcut, or null.
Action* ActionByShortcut(Shortcut shortcut);

// Triggers the action of a menu or tool bar command; false when no action has the id.
bool TriggerActionById(std::uint16_t id);

// Windows that have a menu bar whose actions answer keyboard shortcuts.
class Menuer {
  public:
    virtual ~Menuer() = default;
    virtual gui::Menu* Menu() const = 0;
};

// A key went down (not a repeat) in a window: triggers the visible, enabled action of the
// shortcut made of the modifiers held and the key when the menu bar of the window's form holds
// it, at any depth. True when an action was triggered.
bool handleShortcutKey(WindowBase& window, Key key);

namespace detail {
inline constexpr std::uint16_t kFirstActionId = 3;
// Where the id counter stands; tests move it to check the wrap.
std::uint16_t nextActionId();
void setNextActionId(std::uint16_t id);
}  // namespace detail

}  // namespace gui
