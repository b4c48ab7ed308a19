#pragma once
// When an item was last shown in a view, so that the view can tell whether the item changed
// after it was shown. Views record and forget items on the GUI thread; background monitors ask
// ItemNeedDisplay, so every operation takes the base's lock.

#include <map>
#include <mutex>
#include <vector>

#include "data/Time.h"

namespace kestrel {

// An item a DisplayBase keeps: it knows when it was last changed.
class Displayable {
  public:
    virtual ~Displayable() = default;
    virtual data::Time LastModified() const = 0;
};

// The stored change time of an item that doesn't read it from elsewhere.
class DisplayableBase : public Displayable {
  public:
    data::Time LastModified() const override { return modified; }

    data::Time modified;
    bool dirty = false;
};

class DisplayBase {
  public:
    // False for a null item; true when the item was never shown or was changed at or after the
    // moment it was shown.
    bool ItemNeedDisplay(const Displayable* item) const;
    // Records now as the moment the item was shown.
    void DisplayItem(const Displayable* item);
    void HideItem(const Displayable* item);
    void HideAllItems();
    std::vector<const Displayable*> DisplayedItems() const;

  private:
    mutable std::mutex mutex_;
    std::map<const Displayable*, data::Time> displayed_;
};

}  // namespace kestrel
