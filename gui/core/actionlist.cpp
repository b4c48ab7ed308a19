/*
 * Keeps an action list in step with the items of the view that observes it. Inserting, removing,
 * showing or hiding a visible action is followed by a pass over the separators, whose SetVisible
 * calls come back through onActionVisibleChanged and add or remove single items. An action's
 * reference count grows only after the view has accepted it.
 */
#include "gui/core/actionlist.h"

#include "gui/core/menu.h"

namespace gui {

data::Status ActionList::Insert(int index, ActionPtr action) {
    if (index < 0 || index > Len()) data::Panic("action index out of range");
    // Before the item is made, so that it carries the id the action answers to.
    if (action->refCount() == 0) action->ensureRegistered();
    // In the list before the view is told, since indexInObserver finds no position for an absent
    // action; a refusal takes it out again.
    actions_.insert(actions_.begin() + index, action);
    if (auto s = observer_->onInsertedAction(*action); !s) {
        actions_.erase(actions_.begin() + index);
        return s;
    }
    action->addRef();
    if (action->Visible()) return updateSeparatorVisibility();
    return {};
}

data::Result<ActionPtr> ActionList::InsertMenu(int index, std::shared_ptr<Menu> menu) {
    ActionPtr action = NewMenuAction(std::move(menu));
    if (auto s = Insert(index, action); !s) return std::unexpected(s.error());
    return action;
}

data::Status ActionList::RemoveAt(int index) {
    ActionPtr action = At(index);
    if (action->Visible()) {
        if (auto s = observer_->onRemovingAction(*action); !s) return s;
    } else if (auto* h = dynamic_cast<ActionChangedHandler*>(observer_)) {
        // A hidden action that leaves the list is no longer observed either.
        action->removeChangedHandler(h);
    }
    action->release();
    actions_.erase(actions_.begin() + index);
    if (action->Visible()) return updateSeparatorVisibility();
    return {};
}

data::Status ActionList::Remove(Action& action) {
    int index = Index(action);
    if (index < 0) return {};
    return RemoveAt(index);
}

data::Status ActionList::Clear() {
    if (auto s = observer_->onClearingActions(); !s) return s;
    auto old = std::move(actions_);
    actions_.clear();
    auto* h = dynamic_cast<ActionChangedHandler*>(observer_);
    for (auto& a : old) {
        // ActionItemsView passes over hidden actions when it clears its items, so their handler
        // comes off here.
        if (h) a->removeChangedHandler(h);
        a->release();
    }
    return {};
}

const ActionPtr& ActionList::At(int index) const {
    if (index < 0 || index >= Len()) data::Panic("action index out of range");
    return actions_[index];
}

int ActionList::Index(const Action& action) const {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].get() == &action) return static_cast<int>(i);
    return -1;
}

// The action's own visibility does not count: with A, hidden B and C, both B and C get 1.
int ActionList::indexInObserver(const Action& action) const {
    int visible = 0;
    for (auto& a : actions_) {
        if (a.get() == &action) return visible;
        if (a->Visible()) ++visible;
    }
    return -1;
}

// A separator shows when a visible action came since the previous separator. In A, -, -, B the
// first shows and the second hides. In A, - the loop shows the separator and the last step hides
// it again.
data::Status ActionList::updateSeparatorVisibility() {
    bool met = false;
    Action* lastVisibleSeparator = nullptr;
    auto list = actions_;  // SetVisible may call back into the list
    for (auto& a : list) {
        if (a->IsSeparator()) {
            if (a->Visible() != met)
                if (auto s = a->SetVisible(met); !s) return s;
            if (a->Visible()) lastVisibleSeparator = a.get();
            met = false;
        } else if (a->Visible()) {
            met = true;
        }
    }
    if (lastVisibleSeparator && !met) return lastVisibleSeparator->SetVisible(false);
    return {};
}

data::Status ActionItemsView::onClearingActions() {
    auto& items = actions_.Items();
    // From the back, because the actions stay in the list and still count as visible: with A taken
    // away first, indexInObserver would still give 1 for B, whose item had moved to 0.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        if (!items[i]->Visible()) continue;
        if (auto s = removeAction(*items[i], false); !s) return s;
    }
    return {};
}

data::Status ActionItemsView::onActionVisibleChanged(Action& action) {
    data::Status s = action.Visible() ? insertAction(action, true) : removeAction(action, true);
    // The pass itself changes separators and so lands here again; starting another one for them
    // would nest it.
    if (!action.IsSeparator()) (void)actions_.updateSeparatorVisibility();
    return s;
}

}  // namespace gui
