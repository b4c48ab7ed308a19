#pragma once
// The tree view: a native tree control that shows a TreeModel without copying its data. Labels
// and child counts are asked for when the control paints; with a lazy model a node's children are
// inserted when it is first expanded, and stay until the model resets that node or the tree.
// The view keeps a two-way mapping between items and the control's handles and answers the
// control only for handles still mapped, so it never calls into an item a reset removed. It
// leaves its model when given another one and when it is disposed.

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <memory>

#include "gui/core/container.h"
#include "gui/core/event.h"
#include "gui/core/widget.h"
#include "gui/itemviews/itemimages.h"
#include "gui/itemviews/treemodels.h"

namespace gui {

class TreeView : public WidgetBase {
  public:
    TreeView() = default;
    ~TreeView() override;
    static data::Result<TreeView*> New(ContainerBase& parent);
    data::Status Create(ContainerBase& parent);

    const std::shared_ptr<TreeModel>& Model() const { return model_; }
    // Shows the model (null empties the view); the items are inserted anew.
    data::Status SetModel(std::shared_ptr<TreeModel> model);

    TreeItem* CurrentItem() const { return currItem_; }
    // Selects the item, inserting its ancestors' children first where a lazy model has not shown
    // them yet; null clears the selection. "invalid item" for an item of no shown tree.
    data::Status SetCurrentItem(TreeItem* item);
    bool Expanded(TreeItem* item) const;
    data::Status SetExpanded(TreeItem* item, bool expanded);
    // The item at a point of the client area (pixels), or null.
    TreeItem* ItemAt(int x, int y) const;
    int ItemHeight() const;
    void SetItemHeight(int height);

    TreeItemEvent& ExpandedChanged() { return expandedChanged_.Event(); }
    gui::Event& CurrentItemChanged() { return currentItemChanged_.Event(); }
    // A double click or Enter; the handler reads CurrentItem.
    gui::Event& ItemActivated() { return itemActivated_.Event(); }

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size SizeHint() const override;
    void SetBackground(std::shared_ptr<gui::Brush> brush) override;
    void ApplyDPI(int dpi) override;
    void Dispose() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    struct ItemInfo {
        HTREEITEM handle = nullptr;
        std::map<TreeItem*, HTREEITEM> child2Handle;  // empty: children not inserted yet
    };

    void detachModel();
    data::Status resetItems();
    data::Status insertItem(TreeItem* item);
    data::Status insertChildren(TreeItem* item);
    data::Status ensureInserted(TreeItem* item);
    void applyImage(TVITEMW& tvi, TreeItem* item);
    void onItemsReset(TreeItem* parent);
    void onItemChanged(TreeItem* item);
    LRESULT onNotify(NMHDR* header, bool& handled);
    TreeItem* itemOf(HTREEITEM handle) const;

    std::shared_ptr<TreeModel> model_;
    bool lazyPopulation_ = false;
    Subscription itemsReset_, itemChanged_;
    std::map<TreeItem*, ItemInfo> item2Info_;
    std::map<HTREEITEM, TreeItem*> handle2Item_;
    TreeItem* currItem_ = nullptr;
    ItemImageList images_;
    TreeItemEventPublisher expandedChanged_;
    EventPublisher currentItemChanged_, itemActivated_;
};

}  // namespace gui
