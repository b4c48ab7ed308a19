#pragma once
// Tree models: the nodes a tree view shows, made of TreeItem nodes (data/TreeItem.h). A lazy
// model has its children asked for only when a node is first expanded. The model tells its views
// about changes on the GUI thread: ItemChanged with the changed item, ItemsReset with the parent
// whose children were replaced (null: the whole tree).

#include "data/TreeItem.h"
#include "gui/core/event.h"
#include "gui/core/property.h"

namespace gui {

using TreeItemEvent = EventT<TreeItem*>;
using TreeItemEventPublisher = PublisherT<TreeItem*>;

class TreeModel {
  public:
    virtual ~TreeModel() = default;
    virtual TreeItemEvent& ItemChanged() = 0;
    virtual TreeItemEvent& ItemsReset() = 0;
    virtual bool LazyPopulation() const = 0;
    virtual TreeItem* RootAt(int index) const = 0;
    virtual int RootCount() const = 0;
};

// A tree item with an image: a resource image name, a file path whose shell icon is shown, or an
// image object.
class Imager {
  public:
    virtual ~Imager() = default;
    virtual PropertyValue Image() const = 0;
};

// The events of a tree model, for models to build on; not lazy unless the model says so.
class TreeModelBase : public TreeModel {
  public:
    TreeItemEvent& ItemChanged() override { return itemChanged_.Event(); }
    TreeItemEvent& ItemsReset() override { return itemsReset_.Event(); }
    bool LazyPopulation() const override { return false; }
    void PublishItemChanged(TreeItem* item) { itemChanged_.Publish(item); }
    void PublishItemsReset(TreeItem* parent) { itemsReset_.Publish(parent); }
    bool HasHandlers() { return ItemChanged().HasHandlers() || ItemsReset().HasHandlers(); }

  private:
    TreeItemEventPublisher itemChanged_, itemsReset_;
};

}  // namespace gui
