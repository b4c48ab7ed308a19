#pragma once
// The Tools tab's tree: the user's tool tree (core/Tool.h) shown in a tree view, with the commands
// of its context menu and keys. Nodes live by value in their parents' lists, so the view's items
// name nodes by their index paths and are made anew after every change of the structure, which
// resets the whole tree and selects the node to be current again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/StoppableThread.h"
#include "gui/itemviews/treeview.h"
#include "kestrel/common/core/Tool.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// The tree model over the tool tree: the root's children are the top-level items.
class ToolTreeModel : public gui::TreeModelBase {
  public:
    explicit ToolTreeModel(ToolTree& tree);
    ~ToolTreeModel() override;

    int RootCount() const override;
    gui::TreeItem* RootAt(int index) const override;

    // Makes the items anew from the tree and announces a reset of the whole tree.
    void Reset();
    // The item of a node; null for the root and for a path that leads nowhere.
    gui::TreeItem* ItemAt(const ToolPath& path) const;
    // The path of an item of this model; none for another item.
    std::optional<ToolPath> PathOf(const gui::TreeItem* item) const;

    // Called once, at the first count of the top level: the view opens the tree then.
    std::function<void()> FirstCounted;

  private:
    class Item;
    void Build();

    ToolTree& tree_;
    std::vector<std::unique_ptr<Item>> roots_;
    mutable bool counted_ = false;
};

class ToolTreeView : public gui::TreeView {
  public:
    static constexpr auto kOpeningDelay = std::chrono::seconds(2);

    ToolTreeView() = default;
    ~ToolTreeView() override;
    // The tree of `root` (the settings' Help), named "ToolTreeView".
    // Its questions are asked through `asker`, which outlives the view.
    static data::Result<ToolTreeView*> New(gui::ContainerBase& parent, Tool& root,
                                           WindowServices services);
    data::Status Create(gui::ContainerBase& parent, Tool& root, WindowServices services);
    void Dispose() override;

    ToolTree& Tools() { return *tree_; }
    ToolTreeModel& ToolModel() { return *model_; }

    // The current node changed: the node and its path of titles (for the status bar and the
    // comment box).
    std::function<void(const Tool& node, const std::string& toolID)> CurrentChanged;
    // The current node's path of titles, joined with " -> ".
    std::string ToolID() { return tree_->CurrentID(); }

    // The commands.
    void RunHelp();
    void EditHelp();
    void AddHelp();
    void InsertHelp();
    void DeleteHelp();
    void MoveUpHelp();
    void MoveDownHelp();
    void MoveLeftHelp();
    void MoveRightHelp();
    void ImportTool();
    void ExportTool();
    // The comment box lost the focus: its trimmed text becomes the current node's comment.
    void ToolCommentChanged(std::string_view text);

    // Resets the tree and makes the node at the path current (the root: no item selected).
    void Goto(const ToolPath& path);
    // Opens the top level one level deep and selects the first item.
    void OpenChildren();

  private:
    data::Status BuildMenu();
    void OnKeyUp(std::uint16_t key);
    void SetDataHelp(const ToolPath& path);
    void Apply(const std::optional<ToolPath>& path);

    std::unique_ptr<ToolTree> tree_;
    std::shared_ptr<ToolTreeModel> model_;
    Asker* asker_ = nullptr;  // set by Create
    KestrelSettings* settings_ = nullptr;
    bool resetting_ = false;
    data::StoppableThread opening_;
};

}  // namespace kestrel
