#pragma once
// The ordered pages of a tab widget. The owner is told before and after every insertion, removal
// and clear; an error from the owner refuses or undoes the change.

#include <vector>

#include "data/Error.h"

namespace gui {

class TabPage;

class TabPageListObserver {
  public:
    virtual ~TabPageListObserver() = default;
    virtual data::Status onInsertingPage(int index, TabPage& page) = 0;
    virtual data::Status onInsertedPage(int index, TabPage& page) = 0;
    virtual data::Status onRemovingPage(int index, TabPage& page) = 0;
    virtual data::Status onRemovedPage(int index, TabPage& page) = 0;
    virtual data::Status onClearingPages(const std::vector<TabPage*>& pages) = 0;
    virtual data::Status onClearedPages(const std::vector<TabPage*>& pages) = 0;
};

class TabPageList {
  public:
    explicit TabPageList(TabPageListObserver* observer) : observer_(observer) {}
    int Len() const { return static_cast<int>(items_.size()); }
    // The index must lie in the list.
    TabPage& At(int index) const;
    int Index(const TabPage& page) const;
    bool Contains(const TabPage& page) const { return Index(page) >= 0; }
    data::Status Add(TabPage& page) { return Insert(Len(), page); }
    data::Status Insert(int index, TabPage& page);
    // A page that is not in the list is no error.
    data::Status Remove(TabPage& page);
    data::Status RemoveAt(int index);
    data::Status Clear();
    const std::vector<TabPage*>& Items() const { return items_; }

  private:
    std::vector<TabPage*> items_;
    TabPageListObserver* observer_;
};

}  // namespace gui
