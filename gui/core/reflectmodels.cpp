/*
 * Turns a ModelSource into a list model that reads item values at member paths.
 * newReflectListModel wraps either a fixed item list or a ReflectListModel; in the second case the
 * wrapper also subscribes to the source's events and passes them on under its own name. Views read
 * through valueAt, which answers with a null or an error value where an item or member can't be
 * read.
 */
#include "gui/core/reflectmodels.h"

namespace gui {

namespace {

// Shows a list of records or texts, or the records of a ReflectListModel.
class ReflectListModelImpl final : public ListModelBase,
                                   public BindingValueProvider,
                                   public bindingAndDisplayMemberSetter {
  public:
    // source_ stays null for a fixed list, which turns Attach and the destructor's clean-up into
    // no-ops.
    explicit ReflectListModelImpl(std::shared_ptr<const ItemList> items)
        : items_(std::move(items)) {}

    // Reads the member source_, as the parameter has been moved from. This needs source_ to be
    // declared before items_.
    explicit ReflectListModelImpl(std::shared_ptr<ReflectListModel> source)
        : source_(std::move(source)), items_(source_->Items()) {}

    ~ReflectListModelImpl() override {
        if (!source_) return;
        // The source may outlive this model: nothing of it may stay behind there.
        for (Subscription* subscription : {&changed_, &inserted_, &removed_, &reset_})
            subscription->Reset();
        source_->setValueFunc(nullptr);
    }

    // Runs once the model is owned by a shared pointer.
    void Attach() {
        if (!source_) return;
        ReflectListModel& s = *source_;
        // The function holds a plain this, so the destructor has to take it back.
        s.setValueFunc([this](int index) { return Value(index); });
        changed_ = s.ItemChanged().Subscribe([this](int i) { PublishItemChanged(i); });
        inserted_ = s.ItemsInserted().Subscribe([this](int from, int to) {
            // Fetched before publishing, so that a view asking for ItemCount() in its handler gets
            // the list after the change.
            items_ = source_->Items();
            PublishItemsInserted(from, to);
        });
        removed_ = s.ItemsRemoved().Subscribe([this](int from, int to) {
            items_ = source_->Items();
            PublishItemsRemoved(from, to);
        });
        reset_ = s.ItemsReset().Subscribe([this] {
            items_ = source_->Items();
            PublishItemsReset();
        });
    }

    int ItemCount() const override { return items_ ? items_->Len() : 0; }

    data::Value Value(int index) const override { return valueAt(index, displayMember_); }
    data::Value BindingValue(int index) const override { return valueAt(index, bindingMember_); }

    void setBindingMember(std::string path) override { bindingMember_ = std::move(path); }
    void setDisplayMember(std::string path) override { displayMember_ = std::move(path); }

  private:
    data::Value valueAt(int index, const std::string& member) const {
        // An index out of range, such as -1, gives a null value instead of reaching the list's own
        // access.
        if (!items_ || index < 0 || index >= items_->Len()) return {};
        // Without a member only a list of texts has something to show; records give the empty
        // text.
        if (member.empty()) {
            const std::string* text = items_->TextAt(index);
            return text ? data::Value(*text) : data::Value(std::string());
        }
        auto value = items_->ValueAt(index, member);
        // A failed path becomes the item's value, so one bad member does not stop the rest of the
        // list.
        return value ? *value : data::Value(value.error());
    }

    std::shared_ptr<ReflectListModel> source_;
    std::shared_ptr<const ItemList> items_;
    std::string bindingMember_, displayMember_;
    Subscription changed_, inserted_, removed_, reset_;
};

}  // namespace

// The index is checked by at(), which throws when out of range, even if the path is bad. Texts
// have no members: "Name.First" fails with "Name" as the bad member, and a path without a dot is
// named whole.
data::Result<data::Value> TextItemList::ValueAt(int index, std::string_view path) const {
    const std::string& text = texts_.at(index);
    if (path.empty()) return data::Value(text);
    return data::Fail(data::ErrBadMember(path.substr(0, path.find('.')), path));
}

// One object may be both kinds of model. The cast fills the second pointer if so and leaves it
// null otherwise; the next constructor does the same in the other direction.
ModelSource::ModelSource(std::shared_ptr<ListModel> model) : listModel_(std::move(model)) {
    reflect_ = std::dynamic_pointer_cast<ReflectListModel>(listModel_);
}

ModelSource::ModelSource(std::shared_ptr<ReflectListModel> model) : reflect_(std::move(model)) {
    listModel_ = std::dynamic_pointer_cast<ListModel>(reflect_);
}

ModelSource::ModelSource(std::vector<std::string> texts)
    : items_(std::make_shared<TextItemList>(std::move(texts))), texts_(true) {}

// An empty value leaves the source null in the sense of IsNull(); any other is kept only to be
// refused later.
ModelSource ModelSource::Other(PropertyValue value) {
    ModelSource source;
    source.other_ = std::move(value);
    return source;
}

// The second case is a list model that offers items without being a ReflectListModel. The pointer
// is not owned and lasts only as long as the model.
const reflectModel* ModelSource::ItemsOwner() const {
    if (reflect_) return reflect_.get();
    return dynamic_cast<const reflectModel*>(listModel_.get());
}

data::Error ErrInvalidDataSource() {
    return data::Error(
        "dataSource must be a list of records or of pointers to records, or a "
        "ReflectListModel.");
}

// A source with only a plain ListModel fails here just like a null one, so callers have to use
// AsListModel() for it themselves.
data::Result<std::shared_ptr<ListModel>> newReflectListModel(const ModelSource& dataSource) {
    if (const auto& items = dataSource.FixedItems())
        return std::shared_ptr<ListModel>(std::make_shared<ReflectListModelImpl>(items));
    if (const auto& source = dataSource.AsReflectListModel()) {
        auto model = std::make_shared<ReflectListModelImpl>(source);
        model->Attach();
        return std::shared_ptr<ListModel>(std::move(model));
    }
    return data::Fail(ErrInvalidDataSource());
}

}  // namespace gui
