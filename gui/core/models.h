#pragma once
// List models: the lists of items that combo boxes and list boxes show. A model tells its views
// about every change through its events, raised on the GUI thread after the change; a view keeps
// the handles of its handlers and detaches them when it lets go of the model.

#include <optional>
#include <string>

#include "data/Value.h"
#include "gui/core/event.h"
#include "gui/core/property.h"

namespace gui {

class ListModel {
  public:
    virtual ~ListModel() = default;
    // The index of an item whose value changed.
    virtual IntEvent& ItemChanged() = 0;
    // Items are indexed 0 to ItemCount() - 1.
    virtual int ItemCount() const = 0;
    // The first and last index (inclusive) of the items inserted or removed.
    virtual IntRangeEvent& ItemsInserted() = 0;
    virtual IntRangeEvent& ItemsRemoved() = 0;
    // The whole list changed.
    virtual gui::Event& ItemsReset() = 0;
    // The item's value: a text, an exact rational number, a point in time, any other value or
    // null.
    virtual data::Value Value(int index) const = 0;
};

// A list model whose items also have a bound value: the value that data binding stores when the
// item is chosen.
class BindingValueProvider {
  public:
    virtual ~BindingValueProvider() = default;
    virtual data::Value BindingValue(int index) const = 0;
};

// A list model that takes the member paths of the bound and the shown values of its items.
// Neither call rebuilds or publishes anything.
class bindingAndDisplayMemberSetter {
  public:
    virtual ~bindingAndDisplayMemberSetter() = default;
    virtual void setBindingMember(std::string path) = 0;
    virtual void setDisplayMember(std::string path) = 0;
};

// The events of a list model, for models to build on: the model changes its items first and
// then publishes.
class ListModelBase : public ListModel {
  public:
    IntEvent& ItemChanged() override { return itemChanged_.Event(); }
    IntRangeEvent& ItemsInserted() override { return itemsInserted_.Event(); }
    IntRangeEvent& ItemsRemoved() override { return itemsRemoved_.Event(); }
    gui::Event& ItemsReset() override { return itemsReset_.Event(); }

    void PublishItemChanged(int index) { itemChanged_.Publish(index); }
    void PublishItemsInserted(int from, int to) { itemsInserted_.Publish(from, to); }
    void PublishItemsRemoved(int from, int to) { itemsRemoved_.Publish(from, to); }
    void PublishItemsReset() { itemsReset_.Publish(); }

  private:
    IntEventPublisher itemChanged_;
    IntRangeEventPublisher itemsInserted_, itemsRemoved_;
    EventPublisher itemsReset_;
};

// An item value as a property value: null gives the empty value, a rational number a
// data::Rational, an error a data::Error, everything else the held value itself.
PropertyValue PropertyValueOf(const data::Value& value);
// A property value as an item value when it holds one of the types above (or a data::Value);
// nothing for any other type.
std::optional<data::Value> ValueOfProperty(const PropertyValue& value);

}  // namespace gui
