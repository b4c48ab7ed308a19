/*
 * Holds the commands behind menus and tool bars: their state, who is told when it changes, and the
 * lookup from a command id or key to the action to run. Two maps hold plain pointers to the
 * actions; an id is entered on creation, both entries go when the last reference is released or
 * the object dies, and addRef enters them again. The plain setters go through change, which tells
 * the handlers and takes the value back if one refuses. Triggering by id or by key ends in
 * raiseTriggered.
 */
#include "gui/core/action.h"

#include <map>

#include "gui/core/form.h"
#include "gui/core/menu.h"
#include "gui/core/widget.h"
#include "gui/core/window.h"

namespace gui {
namespace {

// GUI thread only.
std::map<std::uint16_t, Action*>& actionsById() {
    static std::map<std::uint16_t, Action*> map;
    return map;
}

struct ShortcutLess {
    bool operator()(const Shortcut& a, const Shortcut& b) const {
        return std::pair(a.Modifiers, a.Key) < std::pair(b.Modifiers, b.Key);
    }
};

std::map<Shortcut, Action*, ShortcutLess>& shortcut2Action() {
    static std::map<Shortcut, Action*, ShortcutLess> map;
    return map;
}

std::uint16_t counter = detail::kFirstActionId;

// The next id that names no live action: 0 (separators) and the dialog ids 1 and 2 are skipped
// when the counter wraps.
std::uint16_t takeFreeId() {
    auto& ids = actionsById();
    // One try for each 16-bit value, so the search ends even when all ids are taken.
    for (int tries = 0; tries < 0x10000; ++tries) {
        std::uint16_t id = counter++;
        if (id < detail::kFirstActionId) continue;
        if (!ids.contains(id)) return id;
    }
    data::Panic("no free action id");
}

}  // namespace

namespace detail {
std::uint16_t nextActionId() {
    return counter;
}
void setNextActionId(std::uint16_t id) {
    counter = id;
}
}  // namespace detail

ActionPtr NewAction() {
    ActionPtr a(new Action());
    a->id_ = takeFreeId();
    actionsById()[a->id_] = a.get();
    return a;
}

ActionPtr NewMenuAction(std::shared_ptr<gui::Menu> menu) {
    ActionPtr a = NewAction();
    a->menu_ = std::move(menu);
    return a;
}

ActionPtr NewSeparatorAction() {
    // Without an id the separator is in no map, so no command can reach it.
    return ActionPtr(new Action());
}

Action* ActionById(std::uint16_t id) {
    auto& ids = actionsById();
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
}

Action* ActionByShortcut(Shortcut shortcut) {
    auto& map = shortcut2Action();
    auto it = map.find(shortcut);
    return it == map.end() ? nullptr : it->second;
}

bool TriggerActionById(std::uint16_t id) {
    Action* a = ActionById(id);
    if (!a) return false;
    // The handlers may release the last list that holds the action.
    ActionPtr keep = a->shared_from_this();
    keep->raiseTriggered();
    return true;
}

bool handleShortcutKey(WindowBase& window, Key key) {
    // Each form answers from its own menu bar: two forms may give one shortcut each an action.
    WindowBase* root = &window;
    // A widget is answered by its ancestor window; a window that is no widget stands for itself.
    if (window.AsWidget()) root = Ancestor(window);
    auto* menuer = dynamic_cast<Menuer*>(root);
    if (!menuer || !menuer->Menu()) return false;
    Action* a = menuer->Menu()->actionWithShortcut({ModifiersDown(), key});
    if (!a) return false;
    ActionPtr keep = a->shared_from_this();
    keep->raiseTriggered();
    return true;
}

Action::~Action() {
    auto& ids = actionsById();
    // The entry may belong to another action by now, which took the id while this one was
    // unregistered, so it is erased only if it still points here.
    if (auto it = ids.find(id_); id_ != 0 && it != ids.end() && it->second == this) ids.erase(it);
    auto& shortcuts = shortcut2Action();
    if (auto it = shortcuts.find(shortcut_); it != shortcuts.end() && it->second == this)
        shortcuts.erase(it);
    // Quietly: nobody observes an action that is going away.
    changedHandlers_.clear();
    // The condition subscriptions detach with the members.
}

void Action::removeChangedHandler(ActionChangedHandler* h) {
    for (auto it = changedHandlers_.begin(); it != changedHandlers_.end(); ++it) {
        if (*it == h) {
            changedHandlers_.erase(it);
            return;
        }
    }
}

bool Action::hasChangedHandler(ActionChangedHandler* h) const {
    for (auto* x : changedHandlers_)
        if (x == h) return true;
    return false;
}

data::Status Action::raiseChanged() {
    // A copy, as a handler may add or remove handlers while it runs. The first failure stops the
    // round.
    auto handlers = changedHandlers_;
    for (auto* h : handlers)
        if (auto s = h->onActionChanged(*this); !s) return s;
    return {};
}

data::Status Action::raiseVisibleChanged() {
    auto handlers = changedHandlers_;
    for (auto* h : handlers)
        if (auto s = h->onActionVisibleChanged(*this); !s) return s;
    return {};
}

// The field gets the new value before the handlers run, because they read it from the action. If
// one fails, the old value returns and the handlers are told again, so that those already updated
// go back. For example, with two handlers and a text going from Open to Save, a failure in the
// second makes the first see Save and then Open; the caller gets the first error.
template <class T>
data::Status Action::change(T& field, T value, bool visibility) {
    if (field == value) return {};
    T old = std::move(field);
    field = std::move(value);
    auto s = visibility ? raiseVisibleChanged() : raiseChanged();
    if (!s) {
        field = std::move(old);
        (void)(visibility ? raiseVisibleChanged() : raiseChanged());
    }
    return s;
}

data::Status Action::SetCheckable(bool value) {
    return change(checkable_, value, false);
}
data::Status Action::SetExclusive(bool value) {
    return change(exclusive_, value, false);
}
data::Status Action::SetText(std::string value) {
    return change(text_, std::move(value), false);
}
data::Status Action::SetToolTip(std::string value) {
    return change(toolTip_, std::move(value), false);
}
data::Status Action::SetImage(std::shared_ptr<gui::Image> value) {
    return change(image_, std::move(value), false);
}

data::Status Action::SetChecked(bool value) {
    // A condition can be written only if it is a BoolProperty. When setting it has already changed
    // checked_ through the subscription, change below finds equal values and does nothing.
    if (checkedCondition_) {
        auto* prop = dynamic_cast<BoolProperty*>(checkedCondition_.get());
        if (!prop) return data::Fail("the checked state follows a condition");
        if (auto s = prop->Set(value); !s) return s;
    }
    return change(checked_, value, false);
}

data::Status Action::SetDefault(bool value) {
    if (defaultCondition_) {
        auto* prop = dynamic_cast<BoolProperty*>(defaultCondition_.get());
        if (!prop) return data::Fail("the default state follows a condition");
        if (auto s = prop->Set(value); !s) return s;
    }
    return change(isDefault_, value, false);
}

data::Status Action::SetEnabled(bool value) {
    if (enabledCondition_) return data::Fail("the enabled state follows a condition");
    return change(enabled_, value, false);
}

data::Status Action::SetVisible(bool value) {
    if (visibleCondition_) return data::Fail("the visibility follows a condition");
    return change(visible_, value, true);
}

data::Status Action::SetShortcut(gui::Shortcut value) {
    gui::Shortcut old = shortcut_;
    if (auto s = change(shortcut_, value, false); !s) return s;
    if (old == shortcut_) return {};
    auto& map = shortcut2Action();
    // The map follows only after the handlers accepted the shortcut. The last action to set a
    // shortcut owns its entry, so an action erases the entry only while it is its own.
    if (auto it = map.find(old); it != map.end() && it->second == this) map.erase(it);
    if (shortcut_.Key != 0) map[shortcut_] = this;
    return {};
}

void Action::setCondition(std::shared_ptr<Condition>& field, Subscription& changed,
                          std::shared_ptr<Condition> c, bool& flag, bool visibility) {
    // The old subscription goes first, because its callback holds a plain pointer to the condition
    // that the next line may destroy. With a null condition the flag keeps its last value.
    changed.Reset();
    field = std::move(c);
    if (Condition* condition = field.get()) {
        flag = condition->Satisfied();
        changed = condition->Changed().Subscribe([this, condition, &flag, visibility] {
            if (condition->Satisfied() == flag) return;
            flag = !flag;
            (void)(visibility ? raiseVisibleChanged() : raiseChanged());
        });
    }
    (void)raiseChanged();
}

void Action::SetCheckedCondition(std::shared_ptr<Condition> c) {
    setCondition(checkedCondition_, checkedConditionChanged_, std::move(c), checked_, false);
}
void Action::SetDefaultCondition(std::shared_ptr<Condition> c) {
    setCondition(defaultCondition_, defaultConditionChanged_, std::move(c), isDefault_, false);
}
void Action::SetEnabledCondition(std::shared_ptr<Condition> c) {
    setCondition(enabledCondition_, enabledConditionChanged_, std::move(c), enabled_, false);
}
void Action::SetVisibleCondition(std::shared_ptr<Condition> c) {
    setCondition(visibleCondition_, visibleConditionChanged_, std::move(c), visible_, true);
}

void Action::raiseTriggered() {
    // The state flips before the event, so handlers of the event see the new one.
    if (checkable_) (void)SetChecked(!checked_);
    triggered_.Publish();
}

void Action::ensureRegistered() {
    if (id_ == 0) return;
    auto& ids = actionsById();
    auto it = ids.find(id_);
    if (it != ids.end() && it->second == this) return;
    // Another action took the id while this one was in no list: take a free one, so that a
    // command never reaches the wrong action.
    if (it != ids.end()) id_ = takeFreeId();
    ids[id_] = this;
    // The shortcut was given up with the id in release, so both are entered again; an entry of
    // another action for the same shortcut is replaced.
    if (shortcut_.Key != 0) shortcut2Action()[shortcut_] = this;
}

void Action::addRef() {
    if (refCount_++ == 0) ensureRegistered();
}

void Action::release() {
    // An extra release is ignored, so the count stays at 0 or above.
    if (refCount_ == 0) return;
    if (--refCount_ > 0) return;
    SetEnabledCondition(nullptr);
    SetVisibleCondition(nullptr);
    if (menu_) {
        (void)menu_->Actions()->Clear();
        menu_->Dispose();
    }
    // The object may live on in other hands; without its entries it is no longer reached by id
    // until addRef enters it again.
    auto& ids = actionsById();
    if (auto it = ids.find(id_); it != ids.end() && it->second == this) ids.erase(it);
    auto& shortcuts = shortcut2Action();
    if (auto it = shortcuts.find(shortcut_); it != shortcuts.end() && it->second == this)
        shortcuts.erase(it);
}

}  // namespace gui
