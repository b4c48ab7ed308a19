/*
 * Keeps plain pointers to the pages in tab order and never deletes a page. Each change is made
 * between two calls to the observer, if there is one. Rolling back after a failed second call
 * restores the list alone, not what the observer has done by then.
 */
#include "gui/containers/tabpagelist.h"

#include "gui/containers/tabpage.h"

namespace gui {

TabPage& TabPageList::At(int index) const {
    if (index < 0 || index >= Len()) data::Panic("tab page index out of range");
    return *items_[static_cast<std::size_t>(index)];
}

int TabPageList::Index(const TabPage& page) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == &page) return static_cast<int>(i);
    return -1;
}

data::Status TabPageList::Insert(int index, TabPage& page) {
    // Len() itself is allowed here, unlike in At, and appends.
    if (index < 0 || index > Len()) data::Panic("tab page index out of range");
    if (observer_)
        if (auto s = observer_->onInsertingPage(index, page); !s) return s;
    // The page goes in before onInsertedPage, where TabWidget relies on Len() counting it to
    // select the first page.
    items_.insert(items_.begin() + index, &page);
    if (observer_) {
        if (auto s = observer_->onInsertedPage(index, page); !s) {
            items_.erase(items_.begin() + index);
            return s;
        }
    }
    if (auto* layout = page.Layout()) (void)layout->Update(false);
    return {};
}

data::Status TabPageList::Remove(TabPage& page) {
    int index = Index(page);
    return index < 0 ? data::Status{} : RemoveAt(index);
}

data::Status TabPageList::RemoveAt(int index) {
    // At panics on a bad index before the observer hears of it. The reference outlives the erase,
    // which removes just a pointer.
    TabPage& page = At(index);
    if (observer_)
        if (auto s = observer_->onRemovingPage(index, page); !s) return s;
    items_.erase(items_.begin() + index);
    if (observer_) {
        if (auto s = observer_->onRemovedPage(index, page); !s) {
            items_.insert(items_.begin() + index, &page);
            return s;
        }
    }
    return {};
}

data::Status TabPageList::Clear() {
    if (observer_)
        if (auto s = observer_->onClearingPages(items_); !s) return s;
    std::vector<TabPage*> old;
    // Empties the list before onClearedPages while keeping the old pages for that call and for
    // swapping back.
    old.swap(items_);
    if (observer_) {
        if (auto s = observer_->onClearedPages(old); !s) {
            items_.swap(old);
            return s;
        }
    }
    return {};
}

}  // namespace gui
