#pragma once
// Conditions: observable booleans that actions and boolean properties follow. A boolean property
// of a window (a check box's checked state, say) is itself a condition.

#include <functional>

#include "data/Error.h"
#include "gui/event.h"

namespace gui {

// "read-only property"
inline data::Error ErrPropertyReadOnly() {
    return data::Error("read-only property");
}

class Condition {
  public:
    virtual ~Condition() = default;
    virtual gui::Event& Changed() = 0;
    virtual bool Satisfied() const = 0;
};

// A boolean property: read through get, written through set (null for a read-only one); its
// owner publishes `changed` after the value changed.
class BoolProperty : public Condition {
  public:
    BoolProperty(std::function<bool()> get, std::function<data::Status(bool)> set,
                 gui::Event& changed)
        : get_(std::move(get)), set_(std::move(set)), changed_(changed) {}
    gui::Event& Changed() override { return changed_; }
    bool Satisfied() const override { return get_(); }
    bool ReadOnly() const { return !set_; }
    // Calls the setter every time, also with the current value.
    data::Status Set(bool value) {
        if (!set_) return data::Fail(ErrPropertyReadOnly());
        return set_(value);
    }

  private:
    std::function<bool()> get_;
    std::function<data::Status(bool)> set_;
    gui::Event& changed_;
};

}  // namespace gui
