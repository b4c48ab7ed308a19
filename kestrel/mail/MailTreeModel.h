#pragma once
// The Email tab's folder tree: one root per mail account, below it the account's folders in the
// tree's order. The model makes one item per folder on demand and keeps it while the folder lives
// (the engine never frees a folder while its account lives). Each item orders a copy of its
// folder's children when the view counts them, so the engine may go on listing meanwhile.
// GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gui/itemviews/treemodels.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailTreeRules.h"

namespace kestrel {

class KestrelSettings;

class MailTreeModel : public gui::TreeModelBase {
  public:
    // `model` may be null: no accounts, an empty tree. The money icon is the unit's of `settings`,
    // which outlives the model.
    MailTreeModel(mail::MailModel* model, mail::BooksContactTest isBooksContact,
                  KestrelSettings& settings);
    ~MailTreeModel() override;

    bool LazyPopulation() const override { return true; }
    int RootCount() const override;
    gui::TreeItem* RootAt(int index) const override;

    // The item of a folder, made on first demand; null for none.
    gui::TreeItem* ItemOf(mail::MailMap* folder) const;
    // The folder of an item of this model; null for another item.
    mail::MailMap* FolderOf(const gui::TreeItem* item) const;

    // Tells the views that the folder's subtree (null: the whole tree) changed.
    void ResetBelow(mail::MailMap* folder);
    // Tells the views that the folder's text or icon changed.
    void FolderChanged(mail::MailMap* folder);

  private:
    class Item;
    mail::MailModel* model_;
    mail::BooksContactTest isBooksContact_;
    KestrelSettings& settings_;
    mutable std::map<const mail::MailMap*, std::unique_ptr<Item>> items_;
};

}  // namespace kestrel
