#pragma once
// Reflection list models: a plain list of texts or a list of records (data/Fields.h), shown
// through a list model whose item values are read at member paths of the records.
//
//     struct Contact {
//         std::string Name;
//         data::Rational Balance;
//         static constexpr auto Fields() { ... }
//     };
//     box->SetModel(std::vector<Contact>{...});   // a fixed list
//     box->SetDisplayMember("Name");
//
// A list that changes is kept in a model derived from ReflectListModelBase, which hands out its
// records and tells the views about every change.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/Error.h"
#include "data/MemberPath.h"
#include "data/Value.h"
#include "gui/core/models.h"
#include "gui/core/property.h"

namespace gui {

// The items of a list, whatever their type.
class ItemList {
  public:
    virtual ~ItemList() = default;
    virtual int Len() const = 0;
    // The element itself (a copy of the record, or the pointer that the list holds).
    virtual PropertyValue At(int index) const = 0;
    // The value at a member path of the element (ErrBadMember and the like as errors).
    virtual data::Result<data::Value> ValueAt(int index, std::string_view path) const = 0;
    // The element's text when the list is a plain list of texts, else null.
    virtual const std::string* TextAt(int index) const { return nullptr; }
};

// Elements a reflection model can read member paths of: records, and pointers to records.
template <class E>
concept RecordItem = data::Record<E> ||(requires(const E& e) {
    { *e } -> data::Record;
} && std::is_constructible_v<bool, const E&>);

// A list of records (or of pointers to records) shared with whoever made it.
template <class E>
class RecordItemList : public ItemList {
  public:
    explicit RecordItemList(std::shared_ptr<const std::vector<E>> items)
        : items_(std::move(items)) {}
    int Len() const override { return static_cast<int>(items_->size()); }
    PropertyValue At(int index) const override { return items_->at(index); }
    data::Result<data::Value> ValueAt(int index, std::string_view path) const override {
        return data::ValueAtPath(items_->at(index), path);
    }

  private:
    std::shared_ptr<const std::vector<E>> items_;
};

class TextItemList : public ItemList {
  public:
    explicit TextItemList(std::vector<std::string> texts) : texts_(std::move(texts)) {}
    int Len() const override { return static_cast<int>(texts_.size()); }
    PropertyValue At(int index) const override { return texts_.at(index); }
    data::Result<data::Value> ValueAt(int index, std::string_view path) const override;
    const std::string* TextAt(int index) const override { return &texts_.at(index); }

  private:
    std::vector<std::string> texts_;
};

// A model that offers its items.
class reflectModel {
  public:
    virtual ~reflectModel() = default;
    virtual std::shared_ptr<const ItemList> Items() const = 0;
};

// A changing list of records that the reflection list model shows: it hands out its records,
// publishes its changes, and takes the function through which the reflection list model gives
// the items' values.
class ReflectListModel : public reflectModel {
  public:
    virtual IntEvent& ItemChanged() = 0;
    virtual IntRangeEvent& ItemsInserted() = 0;
    virtual IntRangeEvent& ItemsRemoved() = 0;
    virtual gui::Event& ItemsReset() = 0;
    // Installed by the reflection list model that shows this one; null when it lets go.
    virtual void setValueFunc(std::function<data::Value(int)> value) = 0;
};

// A ReflectListModel over a vector of records (or of pointers to records). Change the records
// through Records(), then publish the change.
template <RecordItem E>
class ReflectListModelBase : public ReflectListModel {
  public:
    std::vector<E>& Records() { return *records_; }
    const std::vector<E>& Records() const { return *records_; }
    std::shared_ptr<const ItemList> Items() const override {
        return std::make_shared<RecordItemList<E>>(records_);
    }
    // The value of item i as the reflection list model that shows this one reads it (null while
    // none does).
    data::Value Value(int index) const { return value_ ? value_(index) : data::Value(); }

    IntEvent& ItemChanged() override { return itemChanged_.Event(); }
    IntRangeEvent& ItemsInserted() override { return itemsInserted_.Event(); }
    IntRangeEvent& ItemsRemoved() override { return itemsRemoved_.Event(); }
    gui::Event& ItemsReset() override { return itemsReset_.Event(); }
    void setValueFunc(std::function<data::Value(int)> value) override { value_ = std::move(value); }

    void PublishItemChanged(int index) { itemChanged_.Publish(index); }
    void PublishItemsInserted(int from, int to) { itemsInserted_.Publish(from, to); }
    void PublishItemsRemoved(int from, int to) { itemsRemoved_.Publish(from, to); }
    void PublishItemsReset() { itemsReset_.Publish(); }

  private:
    std::shared_ptr<std::vector<E>> records_ = std::make_shared<std::vector<E>>();
    std::function<data::Value(int)> value_;
    IntEventPublisher itemChanged_;
    IntRangeEventPublisher itemsInserted_, itemsRemoved_;
    EventPublisher itemsReset_;
};

// What a caller hands to a combo box or list box as its model: a list model, a model of
// records, a plain list of texts, a list of records or of pointers to records, or null. Any
// other value (Other) is refused when a model is made of it.
class ModelSource {
  public:
    ModelSource() = default;
    ModelSource(std::nullptr_t) {}
    ModelSource(std::shared_ptr<ListModel> model);
    ModelSource(std::shared_ptr<ReflectListModel> model);
    template <class M>
    requires(std::is_base_of_v<ListModel, M> || std::is_base_of_v<ReflectListModel, M>)
        ModelSource(std::shared_ptr<M> model) {
        if constexpr (std::is_base_of_v<ListModel, M>)
            *this = ModelSource(std::shared_ptr<ListModel>(model));
        else
            *this = ModelSource(std::shared_ptr<ReflectListModel>(model));
    }
    ModelSource(std::vector<std::string> texts);
    template <RecordItem E>
    ModelSource(std::vector<E> records)
        : items_(std::make_shared<RecordItemList<E>>(
              std::make_shared<const std::vector<E>>(std::move(records)))) {}
    template <RecordItem E>
    ModelSource(std::shared_ptr<const std::vector<E>> records)
        : items_(std::make_shared<RecordItemList<E>>(std::move(records))) {}
    static ModelSource Other(PropertyValue value);

    bool IsNull() const { return !listModel_ && !reflect_ && !items_ && !other_.has_value(); }
    // The caller's list model, or null.
    const std::shared_ptr<ListModel>& AsListModel() const { return listModel_; }
    // The caller's model of records, or null.
    const std::shared_ptr<ReflectListModel>& AsReflectListModel() const { return reflect_; }
    // The caller's model offering its items (a ReflectListModel, or a list model that offers
    // them too), or null.
    const reflectModel* ItemsOwner() const;
    // A fixed list that the caller handed over, or null.
    const std::shared_ptr<const ItemList>& FixedItems() const { return items_; }
    bool IsTexts() const { return texts_; }
    const PropertyValue& OtherValue() const { return other_; }

  private:
    std::shared_ptr<ListModel> listModel_;
    std::shared_ptr<ReflectListModel> reflect_;
    std::shared_ptr<const ItemList> items_;
    PropertyValue other_;
    bool texts_ = false;
};

// "dataSource must be a list of records or of pointers to records, or a
// ReflectListModel."
data::Error ErrInvalidDataSource();

// Wraps a list of records, a plain list of texts or a ReflectListModel in a reflection list
// model, which is also a BindingValueProvider and a bindingAndDisplayMemberSetter (members start
// empty). Anything else fails with ErrInvalidDataSource.
//
// Value(i) with a display member is the value at that member path of record i (a failed path
// gives the error as the value); without one it is the i-th text of a list of texts, or the
// empty text. BindingValue(i) is the same with the binding member. A ReflectListModel source
// gets the model's value function and its changes are passed on; the model lets go of it (handlers
// and value function) when it is destroyed.
data::Result<std::shared_ptr<ListModel>> newReflectListModel(const ModelSource& dataSource);

}  // namespace gui
