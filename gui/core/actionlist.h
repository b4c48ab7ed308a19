#pragma once
// An ordered list of actions observed by the menu or tool bar that shows it. Separators show only
// between visible actions: never first, last, or twice in a row.

#include <vector>

#include "gui/core/action.h"

namespace gui {

class ActionListObserver {
  public:
    virtual ~ActionListObserver() = default;
    virtual data::Status onClearingActions() = 0;
    virtual data::Status onInsertedAction(Action& action) = 0;
    virtual data::Status onRemovingAction(Action& action) = 0;
};

class ActionList {
  public:
    explicit ActionList(ActionListObserver* observer) : observer_(observer) {}
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    data::Status Add(ActionPtr action) { return Insert(Len(), std::move(action)); }
    data::Status Insert(int index, ActionPtr action);
    data::Result<ActionPtr> AddMenu(std::shared_ptr<Menu> menu) {
        return InsertMenu(Len(), std::move(menu));
    }
    data::Result<ActionPtr> InsertMenu(int index, std::shared_ptr<Menu> menu);
    data::Status RemoveAt(int index);
    // An action that is not in the list is no error.
    data::Status Remove(Action& action);
    data::Status Clear();

    const ActionPtr& At(int index) const;
    int Index(const Action& action) const;
    bool Contains(const Action& action) const { return Index(action) >= 0; }
    int Len() const { return static_cast<int>(actions_.size()); }
    const std::vector<ActionPtr>& Items() const { return actions_; }

    // The number of visible actions in front of the action (its item's position); -1 when absent.
    int indexInObserver(const Action& action) const;
    data::Status updateSeparatorVisibility();

  private:
    std::vector<ActionPtr> actions_;
    ActionListObserver* observer_;
};

// The part that menus and tool bars share: an item per visible action of their list, added and
// taken away as actions come and go or change visibility.
class ActionItemsView : public ActionListObserver, public ActionChangedHandler {
  public:
    ActionItemsView() : actions_(this) {}

    ActionList* Actions() { return &actions_; }

    data::Status onClearingActions() override;
    data::Status onInsertedAction(Action& action) override { return insertAction(action, false); }
    data::Status onRemovingAction(Action& action) override { return removeAction(action, false); }
    data::Status onActionVisibleChanged(Action& action) override;

  protected:
    // Adds or removes the item of `action`; `visibleChanged` when only its visibility changed
    // (the action stays in the list and keeps its changed handler).
    virtual data::Status insertAction(Action& action, bool visibleChanged) = 0;
    virtual data::Status removeAction(Action& action, bool visibleChanged) = 0;

    ActionList actions_;
};

}  // namespace gui
