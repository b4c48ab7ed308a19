/*
 * Shows a tree of tools in a tree view and carries out its commands. ToolTree holds the nodes and
 * the current path; ToolTreeModel mirrors it in items that know only their index paths. A command
 * that changes the structure gets back the path to make current and hands it to Apply, and Goto
 * then rebuilds the items, selects that one and announces it through CurrentChanged. Editing a
 * node keeps the structure, so it refreshes just that item. The menu and the key handler lead to
 * the same methods.
 */
#include "kestrel/common/ToolTreeView.h"

#include <chrono>

#include "data/Log.h"
#include "gui/core/form.h"
#include "gui/core/keyboard.h"
#include "gui/core/menu.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ToolDialog.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {

// One tree item: a node named by its path, with the items of its children.
class ToolTreeModel::Item : public gui::TreeItem, public gui::Imager {
  public:
    // The path is kept instead of a node pointer, because nodes live by value in vectors and move
    // when their siblings change. The parent pointer is steady: items are held by unique_ptr and
    // keep their address while the lists grow.
    Item(ToolTree& tree, ToolPath path, Item* parent)
        : tree_(tree), path_(std::move(path)), parent_(parent) {}

    std::string Text() const override {
        const Tool* node = tree_.At(path_);
        // An item of the old structure can outlive its node during a reset; its path then leads
        // nowhere and the text is empty.
        return node ? node->Text() : "";
    }
    gui::TreeItem* Parent() const override { return parent_; }
    int ChildCount() const override { return static_cast<int>(children_.size()); }
    gui::TreeItem* ChildAt(int index) const override {
        // An index out of range gives null, which ItemAt relies on to notice a path that leads
        // nowhere.
        return index >= 0 && index < ChildCount() ? children_[index].get() : nullptr;
    }
    gui::PropertyValue Image() const override {
        const Tool* node = tree_.At(path_);
        return node ? ResourceIconValue(node->Image()) : gui::PropertyValue{};
    }

    const ToolPath& Path() const { return path_; }
    std::vector<std::unique_ptr<Item>>& Children() { return children_; }

  private:
    ToolTree& tree_;
    ToolPath path_;
    Item* parent_;
    std::vector<std::unique_ptr<Item>> children_;
};

ToolTreeModel::ToolTreeModel(ToolTree& tree) : tree_(tree) {
    Build();
}

ToolTreeModel::~ToolTreeModel() = default;

void ToolTreeModel::Build() {
    // Made breadth by breadth from the tree's nodes; the tree is small.
    std::function<void(const Tool&, const ToolPath&, Item*, std::vector<std::unique_ptr<Item>>&)>
        add = [&](const Tool& node, const ToolPath& path, Item* parent,
                  std::vector<std::unique_ptr<Item>>& into) {
            // Each child's whole subtree is made before its next sibling. A root with a folder of
            // one child and then a leaf gives the paths {0}, {0,0} and {1}.
            for (int i = 0; i < node.ChildCount(); ++i) {
                ToolPath childPath = path;
                childPath.push_back(i);
                into.push_back(std::make_unique<Item>(tree_, childPath, parent));
                Item* child = into.back().get();
                add((*node.Children)[i], childPath, child, child->Children());
            }
        };
    std::vector<std::unique_ptr<Item>> roots;
    add(tree_.Root(), {}, nullptr, roots);
    roots_ = std::move(roots);
}

int ToolTreeModel::RootCount() const {
    if (IsDebugMode()) data::Log("HelpTreeModel.RootCount");
    if (!counted_) {
        // Set before the call, so a count made from within FirstCounted does not start it again.
        counted_ = true;
        if (FirstCounted) FirstCounted();
    }
    return static_cast<int>(roots_.size());
}

gui::TreeItem* ToolTreeModel::RootAt(int index) const {
    return index >= 0 && index < static_cast<int>(roots_.size()) ? roots_[index].get() : nullptr;
}

void ToolTreeModel::Reset() {
    // The view lets go of the old items while the reset is announced; they go after it.
    std::vector<std::unique_ptr<Item>> old = std::move(roots_);
    Build();
    PublishItemsReset(nullptr);
}

gui::TreeItem* ToolTreeModel::ItemAt(const ToolPath& path) const {
    gui::TreeItem* item = nullptr;
    for (std::size_t level = 0; level < path.size(); ++level) {
        // The first index picks a top-level item and later ones go down from it: {1,0} is the
        // first child of the second top-level item. An empty path skips the loop and gives null,
        // as the root has no item.
        item = level == 0 ? RootAt(path[0]) : item->ChildAt(path[level]);
        if (!item) return nullptr;
    }
    return item;
}

std::optional<ToolPath> ToolTreeModel::PathOf(const gui::TreeItem* item) const {
    const auto* own = dynamic_cast<const Item*>(item);
    // The type alone is not enough: after a reset an old item can carry a path that is valid
    // again, so the item must be the very one that stands there now. A null item fails the cast
    // and gives none.
    if (!own || ItemAt(own->Path()) != own) return std::nullopt;
    return own->Path();
}

ToolTreeView::~ToolTreeView() = default;

data::Result<ToolTreeView*> ToolTreeView::New(gui::ContainerBase& parent, Tool& root,
                                              WindowServices services) {
    return gui::New<ToolTreeView>(parent, root, services);
}

data::Status ToolTreeView::Create(gui::ContainerBase& parent, Tool& root, WindowServices services) {
    asker_ = &services.asker;
    settings_ = &services.settings;
    if (auto s = TreeView::Create(parent); !s) return s;
    SetName("ToolTreeView");
    tree_ = std::make_unique<ToolTree>(root);
    model_ = std::make_shared<ToolTreeModel>(*tree_);
    // Has to be set before SetModel: the model reports its first count once, and if nobody
    // listened then, the tree would stay folded.
    model_->FirstCounted = [this] {
        // The first count comes while the view fills itself: open the tree a moment later, from
        // the GUI thread's queue.
        opening_ = data::StoppableThread([weak = gui::Weak(*this)](data::StopToken stop) {
            // False means the wait was stopped, as Dispose does; the tree is then left unopened.
            if (!stop.SleepFor(kOpeningDelay)) return;
            gui::Synchronize<ToolTreeView>(weak, [](ToolTreeView& view) { view.OpenChildren(); });
        });
    };
    if (auto s = SetModel(model_); !s) return s;
    ItemActivated().Attach([this] { RunHelp(); });
    CurrentItemChanged().Attach([this] {
        // With no item selected there is no path, and the tool tree keeps its current node.
        if (auto path = model_->PathOf(CurrentItem())) SetDataHelp(*path);
    });
    KeyUp().Attach([this](std::uint16_t key) { OnKeyUp(key); });
    return BuildMenu();
}

void ToolTreeView::Dispose() {
    // The delayed opening is stopped before the window it would work on is taken down.
    opening_.Stop();
    TreeView::Dispose();
}

data::Status ToolTreeView::BuildMenu() {
    using gui::ModControl;
    auto command = [this](void (ToolTreeView::*run)()) { return [this, run] { (this->*run)(); }; };
    // Apart from Return, the keys named here also have their cases in OnKeyUp, so a changed key
    // must be changed in both places.
    auto menu = NewContextMenu({
        {"&View", "display", {{}, VK_RETURN}, command(&ToolTreeView::RunHelp)},
        {"&Edit", "modify", {{}, VK_SPACE}, command(&ToolTreeView::EditHelp)},
        {"&Add", "create", {ModControl, VK_INSERT}, command(&ToolTreeView::AddHelp)},
        {"&Insert", "create", {{}, VK_INSERT}, command(&ToolTreeView::InsertHelp)},
        {"&Delete", "delete", {{}, VK_DELETE}, command(&ToolTreeView::DeleteHelp)},
        {"-", "", {}, {}},
        {"Move Up", "up", {ModControl, VK_UP}, command(&ToolTreeView::MoveUpHelp)},
        {"Move Down", "down", {ModControl, VK_DOWN}, command(&ToolTreeView::MoveDownHelp)},
        {"Move Left", "left", {ModControl, VK_LEFT}, command(&ToolTreeView::MoveLeftHelp)},
        {"Move Right", "right", {ModControl, VK_RIGHT}, command(&ToolTreeView::MoveRightHelp)},
        {"-", "", {}, {}},
        {"Import", "import", {}, command(&ToolTreeView::ImportTool)},
        {"Export", "export", {}, command(&ToolTreeView::ExportTool)},
    });
    SetContextMenu(menu);
    return {};
}

void ToolTreeView::OnKeyUp(std::uint16_t key) {
    // Ctrl is read when the key is released, so it must still be down then: Insert with it adds,
    // without it inserts, and the arrows without it only move the selection.
    const bool ctrl = (gui::ModifiersDown() & gui::ModControl) != 0;
    switch (key) {
        case VK_SPACE:
            EditHelp();
            break;
        case VK_INSERT:
            ctrl ? AddHelp() : InsertHelp();
            break;
        case VK_DELETE:
            DeleteHelp();
            break;
        case VK_LEFT:
            if (ctrl) MoveLeftHelp();
            break;
        case VK_UP:
            if (ctrl) MoveUpHelp();
            break;
        case VK_RIGHT:
            if (ctrl) MoveRightHelp();
            break;
        case VK_DOWN:
            if (ctrl) MoveDownHelp();
            break;
        default:
            break;
    }
}

void ToolTreeView::SetDataHelp(const ToolPath& path) {
    // A path the tree refuses changes nothing and is not announced.
    if (!tree_->Select(path)) return;
    if (CurrentChanged) CurrentChanged(tree_->CurrentNode(), tree_->CurrentID());
}

void ToolTreeView::Goto(const ToolPath& path) {
    // The items must be rebuilt before the lookup, or the path would be resolved against the old
    // structure.
    model_->Reset();
    gui::TreeItem* item = model_->ItemAt(path);
    (void)SetCurrentItem(item);
    // Called directly as well as from CurrentItemChanged, because a null item has no path there.
    // If the path leads nowhere, the root becomes current.
    SetDataHelp(item ? path : ToolPath{});
}

void ToolTreeView::Apply(const std::optional<ToolPath>& path) {
    // None means there is nothing new to show, so the items, the unfolded branches and the
    // selection stay as they are.
    if (path) Goto(*path);
}

void ToolTreeView::OpenChildren() {
    const Tool& root = tree_->Root();
    if (root.ChildCount() == 0) return;
    // Selecting a child makes the tree view unfold its parent. With folders at 0 and 2 this visits
    // {0,0} and {2,0}, and the selection of {0} comes last so that it is the one that stays.
    for (int i = 0; i < root.ChildCount(); ++i)
        if ((*root.Children)[i].ChildCount() > 0) (void)SetCurrentItem(model_->ItemAt({i, 0}));
    (void)SetCurrentItem(model_->ItemAt({0}));
}

void ToolTreeView::RunHelp() {
    const Tool& node = tree_->CurrentNode();
    // A node that yields no command is simply not run.
    if (auto command = ToolCommand(node)) StartInViewTab(*command, node.Title, node.Link);
}

void ToolTreeView::EditHelp() {
    // The dialog works on a copy. Afterwards the current node is looked up anew and takes only the
    // title and the link, so its comment and children are not overwritten.
    Tool edited = tree_->CurrentNode();
    auto result = RunHelpDialog(edited, {*settings_, *asker_});
    if (!result || *result != 1) return;
    Tool& node = tree_->CurrentNode();
    node.Title = edited.Title;
    node.Link = edited.Link;
    // The root can be current but has no item, hence the check.
    if (gui::TreeItem* item = model_->ItemAt(tree_->Current())) model_->PublishItemChanged(item);
    // The path of titles contains the title just edited, so listeners need it again although the
    // current node is the same.
    SetDataHelp(tree_->Current());
}

void ToolTreeView::InsertHelp() {
    Tool node;
    auto result = RunHelpDialog(node, {*settings_, *asker_});
    if (!result || *result != 1) return;
    // The filled node is moved into the tree, and the path that comes back selects it.
    Apply(tree_->InsertNode(std::move(node)));
}

void ToolTreeView::AddHelp() {
    // The root has no siblings to be added among, so no dialog is opened; InsertHelp does work
    // with the root current.
    if (tree_->Current().empty()) return;
    Tool node;
    auto result = RunHelpDialog(node, {*settings_, *asker_});
    if (!result || *result != 1) return;
    Apply(tree_->AddNode(std::move(node)));
}

void ToolTreeView::DeleteHelp() {
    // The path that comes back names the node to be current after the deletion, such as {0} once
    // the only child {0,0} is gone.
    Apply(DeleteToolAsked(*tree_, *asker_));
}

void ToolTreeView::MoveUpHelp() {
    Apply(tree_->MoveUp());
}

void ToolTreeView::MoveDownHelp() {
    Apply(tree_->MoveDown());
}

void ToolTreeView::MoveLeftHelp() {
    Apply(tree_->MoveLeft());
}

void ToolTreeView::MoveRightHelp() {
    Apply(tree_->MoveRight());
}

void ToolTreeView::ImportTool() {
    Apply(ImportToolAsked(*tree_, *asker_));
}

void ToolTreeView::ExportTool() {
    ExportToolAsked(*tree_, *asker_);
}

void ToolTreeView::ToolCommentChanged(std::string_view text) {
    constexpr std::string_view kWhite = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kWhite);
    tree_->CurrentNode().Comment =
        first == std::string_view::npos
            ? std::string()
            : std::string(text.substr(first, text.find_last_not_of(kWhite) - first + 1));
}

}  // namespace kestrel
