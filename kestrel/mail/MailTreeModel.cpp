/*
 * Presents the mail accounts and their folders to the tree view as items made on demand. ItemOf is
 * the single place where items are created, so parents, children and roots lead to the same item
 * for the same folder. A view has to ask an item for ChildCount before ChildAt, because the count
 * takes the sorted list that the index refers to.
 */
#include "kestrel/mail/MailTreeModel.h"

#include <utility>

#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Resource.h"

namespace kestrel {

class MailTreeModel::Item : public gui::TreeItem, public gui::Imager {
  public:
    Item(const MailTreeModel& model, mail::MailMap& folder) : model_(model), folder_(folder) {}

    std::string Text() const override { return mail::MailMapText(folder_); }
    gui::TreeItem* Parent() const override {
        return folder_.IsRoot() ? nullptr : model_.ItemOf(folder_.Parent());
    }
    int ChildCount() const override {
        children_ = mail::SortedMailMapChildren(folder_);
        return static_cast<int>(children_.size());
    }
    gui::TreeItem* ChildAt(int index) const override {
        const auto at = static_cast<std::size_t>(index);
        // An index outside the last count gives null, and so does any index before the first
        // count.
        return index >= 0 && at < children_.size() ? model_.ItemOf(children_[at]) : nullptr;
    }
    gui::PropertyValue Image() const override {
        std::string_view icon = mail::MailMapIcon(folder_, model_.isBooksContact_);
        if (icon == "money") icon = MoneyIcon(model_.settings_);
        return ResourceIconValue(icon);
    }
    mail::MailMap& Folder() const { return folder_; }

  private:
    const MailTreeModel& model_;
    mail::MailMap& folder_;
    mutable std::vector<mail::MailMap*> children_;  // in the order of the last count
};

MailTreeModel::MailTreeModel(mail::MailModel* model, mail::BooksContactTest isBooksContact,
                             KestrelSettings& settings)
    : model_(model), isBooksContact_(std::move(isBooksContact)), settings_(settings) {}

// Defined here because the map owns Items, whose full type is known only in this file.
MailTreeModel::~MailTreeModel() = default;

int MailTreeModel::RootCount() const {
    return model_ ? static_cast<int>(model_->Providers().size()) : 0;
}

gui::TreeItem* MailTreeModel::RootAt(int index) const {
    // A negative index must be caught before the cast, which would turn it into a huge number.
    if (!model_ || index < 0) return nullptr;
    const std::vector<mail::MailProvider*> accounts = model_->Providers();
    const auto at = static_cast<std::size_t>(index);
    return at < accounts.size() ? ItemOf(&accounts[at]->TopMap()) : nullptr;
}

gui::TreeItem* MailTreeModel::ItemOf(mail::MailMap* folder) const {
    if (!folder) return nullptr;
    // The lookup itself inserts an empty slot for an unknown folder, which the next line fills.
    auto& item = items_[folder];
    if (!item) item = std::make_unique<Item>(*this, *folder);
    return item.get();
}

mail::MailMap* MailTreeModel::FolderOf(const gui::TreeItem* item) const {
    const auto* own = dynamic_cast<const Item*>(item);
    if (!own) return nullptr;
    const auto found = items_.find(&own->Folder());
    // The item must be the very one this model holds: another model's item for the same folder has
    // the right type and folder but a different address.
    return found != items_.end() && found->second.get() == own ? &own->Folder() : nullptr;
}

void MailTreeModel::ResetBelow(mail::MailMap* folder) {
    PublishItemsReset(folder ? ItemOf(folder) : nullptr);
}

void MailTreeModel::FolderChanged(mail::MailMap* folder) {
    if (folder) PublishItemChanged(ItemOf(folder));
}

}  // namespace kestrel
