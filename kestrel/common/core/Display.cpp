/*
 * Remembers for each item the time it was last shown and compares that with the item's own change
 * time. Items are keyed by address and not owned, so a hidden item counts as never shown.
 */
#include "kestrel/common/core/Display.h"

namespace kestrel {

bool DisplayBase::ItemNeedDisplay(const Displayable* item) const {
    if (!item) return false;
    std::lock_guard lock(mutex_);
    const auto found = displayed_.find(item);
    if (found == displayed_.end()) return true;
    // Equal times count as changed: shown at 10:00:00, a change at 10:00:00 gives true and one at
    // 09:59:59 false.
    return !(item->LastModified() < found->second);
}

void DisplayBase::DisplayItem(const Displayable* item) {
    if (!item) return;
    const data::Time now = data::Now();
    std::lock_guard lock(mutex_);
    // Showing an item again must replace its old time; a plain insert would keep the first.
    displayed_.insert_or_assign(item, now);
}

void DisplayBase::HideItem(const Displayable* item) {
    std::lock_guard lock(mutex_);
    displayed_.erase(item);
}

void DisplayBase::HideAllItems() {
    std::lock_guard lock(mutex_);
    displayed_.clear();
}

std::vector<const Displayable*> DisplayBase::DisplayedItems() const {
    std::lock_guard lock(mutex_);
    std::vector<const Displayable*> items;
    items.reserve(displayed_.size());
    for (const auto& [item, shown] : displayed_)
        items.push_back(item);
    return items;
}

}  // namespace kestrel
