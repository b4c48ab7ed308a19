/*
 * Keeps a tree of tool entries with one selected node, and edits the tree around that selection. A
 * path lists child indexes from the root down, and the empty path is the root itself. The edits
 * find nodes through At, change a Children list and finish in Goto, which sets the selection and
 * returns it, while nullopt means that nothing was changed. The functions at the end ask the user
 * first and then call the tree.
 */
#include "kestrel/common/core/Tool.h"

#include <algorithm>
#include <utility>

#include "data/FileOps.h"
#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace {

constexpr std::string_view kToolQuestion = "accounting tool file";
constexpr std::string_view kToolFilter = "Accounting Tool (*.Tool.Kst)|*.Tool.Kst";

// Needs a path that is not empty, so callers rule out the root first.
ToolPath Parent(const ToolPath& path) {
    return ToolPath(path.begin(), path.end() - 1);
}

ToolPath Child(ToolPath path, int index) {
    path.push_back(index);
    return path;
}

}  // namespace

// Only title and link count: a node with just a comment or children is still empty, and InsertNode
// and AddNode refuse it.
bool Tool::IsEmpty() const {
    return data::IsBlank(Title) && data::IsBlank(Link);
}

std::string Tool::Text() const {
    return data::IsBlank(Link) ? Title : Title + "# " + Link;
}

// The order decides: a link wins over children, and children win over a comment.
std::string Tool::Image() const {
    if (!data::IsBlank(Link)) return "eye";
    if (ChildCount() > 0) return "folder";
    if (!data::IsBlank(Comment)) return "modify";
    return {};
}

// Places the child after index: with three children, index 0 gives position 1 and index 5 appends.
// A negative index puts it first.
void Tool::Insert(int index, Tool child) {
    if (!Children) Children.emplace();
    const int count = static_cast<int>(Children->size());
    const int at = index < 0 ? 0 : std::min(index + 1, count);
    Children->insert(Children->begin() + at, std::move(child));
}

Tool Tool::Delete(int index) {
    if (index < 0 || index >= ChildCount()) return {};
    Tool removed = std::move((*Children)[index]);
    Children->erase(Children->begin() + index);
    return removed;
}

// The pointer leads into the Children vectors, so it holds only until one of those on its path
// changes.
Tool* ToolTree::At(const ToolPath& path) {
    Tool* node = &root_;
    for (int index : path) {
        if (index < 0 || index >= node->ChildCount()) return nullptr;
        node = &(*node->Children)[index];
    }
    return node;
}

Tool& ToolTree::CurrentNode() {
    Tool* node = At(current_);
    if (!node) {
        current_.clear();  // the tree changed under a stale selection
        return root_;
    }
    return *node;
}

bool ToolTree::Select(const ToolPath& path) {
    if (!At(path)) return false;
    current_ = path;
    return true;
}

// Stops at the first index that no longer exists, so a stale selection gives the titles as far as
// the path still leads.
std::string ToolTree::CurrentID() {
    std::string id = root_.Title;
    Tool* node = &root_;
    for (int index : current_) {
        if (index < 0 || index >= node->ChildCount()) break;
        node = &(*node->Children)[index];
        id += " -> " + node->Title;
    }
    return id;
}

// An index out of range, such as -1, selects the last child. A parent without children is selected
// itself, and a parent that is gone gives the root.
ToolPath ToolTree::Goto(const ToolPath& parent, int index) {
    Tool* node = At(parent);
    ToolPath target = parent;
    if (node && node->ChildCount() > 0)
        target = Child(parent,
                       index >= 0 && index < node->ChildCount() ? index : node->ChildCount() - 1);
    if (!node) target.clear();
    current_ = target;
    return target;
}

std::optional<ToolPath> ToolTree::InsertNode(Tool node) {
    if (node.IsEmpty()) return std::nullopt;
    const ToolPath parent = current_;
    Tool& current = CurrentNode();
    current.Insert(current.ChildCount(), std::move(node));
    return Goto(parent, -1);
}

// The new node becomes the next sibling of the selection, which the root cannot have.
std::optional<ToolPath> ToolTree::AddNode(Tool node) {
    if (current_.empty() || node.IsEmpty() || !At(current_)) return std::nullopt;
    const ToolPath parent = Parent(current_);
    const int position = current_.back();
    At(parent)->Insert(position, std::move(node));
    return Goto(parent, position + 1);
}

std::optional<ToolPath> ToolTree::DeleteCurrent() {
    if (current_.empty() || !At(current_)) return std::nullopt;
    const ToolPath parent = Parent(current_);
    const int position = current_.back();
    At(parent)->Delete(position);
    // Selects the sibling that moved into the gap, or the new last one, or the parent when none is
    // left.
    return Goto(parent, position);
}

std::optional<ToolPath> ToolTree::MoveUp() {
    if (current_.empty() || !At(current_) || current_.back() == 0) return std::nullopt;
    const ToolPath parent = Parent(current_);
    const int position = current_.back();
    auto& siblings = *At(parent)->Children;
    std::swap(siblings[position], siblings[position - 1]);
    return Goto(parent, position - 1);
}

std::optional<ToolPath> ToolTree::MoveDown() {
    if (current_.empty() || !At(current_)) return std::nullopt;
    const ToolPath parent = Parent(current_);
    const int position = current_.back();
    auto& siblings = *At(parent)->Children;
    if (position + 1 >= static_cast<int>(siblings.size())) return std::nullopt;
    std::swap(siblings[position], siblings[position + 1]);
    return Goto(parent, position + 1);
}

// Moves the node to just behind its parent: {2, 1} becomes {3}. A child of the root cannot go
// further up.
std::optional<ToolPath> ToolTree::MoveLeft() {
    if (current_.size() < 2 || !At(current_)) return std::nullopt;
    const ToolPath parent = Parent(current_);
    const ToolPath grandParent = Parent(parent);
    const int parentPosition = parent.back();
    Tool node = At(parent)->Delete(current_.back());
    At(grandParent)->Insert(parentPosition, std::move(node));
    return Goto(grandParent, parentPosition + 1);
}

// Makes the node the first child of the sibling before it: {2} becomes {1, 0}. That sibling's
// index is not shifted by the removal.
std::optional<ToolPath> ToolTree::MoveRight() {
    if (current_.empty() || !At(current_) || current_.back() == 0) return std::nullopt;
    const ToolPath parent = Parent(current_);
    const int position = current_.back();
    Tool node = At(parent)->Delete(position);
    const ToolPath sibling = Child(parent, position - 1);
    At(sibling)->Insert(-1, std::move(node));
    return Goto(sibling, 0);
}

data::Status ToolTree::Export(std::string_view fileName) {
    return data::SaveJSON(fileName, CurrentNode(), false);
}

data::Result<ToolPath> ToolTree::Import(std::string_view fileName) {
    // Loaded into a separate node first, so a failed load leaves the tree and the selection
    // untouched.
    Tool node;
    if (auto loaded = data::LoadJSON(fileName, node, false); !loaded)
        return data::Fail(loaded.error());
    const ToolPath parent = current_;
    Tool& current = CurrentNode();
    current.Insert(current.ChildCount(), std::move(node));
    return Goto(parent, -1);
}

std::optional<ToolPath> DeleteToolAsked(ToolTree& tree, Asker& asker) {
    // The root cannot be deleted, so the user is not asked about it.
    if (tree.Current().empty()) return std::nullopt;
    if (!asker.Confirm("Delete help item and all attached sub-items")) return std::nullopt;
    return tree.DeleteCurrent();
}

void ExportToolAsked(ToolTree& tree, Asker& asker) {
    const std::string fileName = asker.OutputFile(kToolQuestion, kToolFilter);
    if (fileName.empty()) return;
    if (auto saved = tree.Export(fileName); !saved)
        asker.Note("ERROR export " + fileName + "\n" + saved.error().Text());
}

std::optional<ToolPath> ImportToolAsked(ToolTree& tree, Asker& asker) {
    const std::string fileName = asker.InputFile(kToolQuestion, kToolFilter);
    if (!data::FileExists(fileName)) return std::nullopt;
    auto imported = tree.Import(fileName);
    if (!imported) {
        asker.Note("ERROR import " + fileName + "\n" + imported.error().Text());
        return std::nullopt;
    }
    return *imported;
}

std::optional<ViewCommand> ToolCommand(const Tool& node) {
    if (data::IsBlank(node.Link)) return std::nullopt;
    return CommandOfLink(node.Link);
}

}  // namespace kestrel
