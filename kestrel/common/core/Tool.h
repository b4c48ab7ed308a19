#pragma once
// The user's tool tree: named entries that run a program or open a file, folder or address,
// grouped in folders of any depth, each with a free comment. Nodes live by value in their parent's
// list, so a node is named by its path of indexes from the root, never by its address: every
// change of the structure hands back the path of the node to make current.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/Error.h"
#include "data/Fields.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {

class Asker;

struct Tool {
    std::string Title;
    std::string Link;     // a program and its arguments, or a file, folder or address to open
    std::string Comment;  // free text
    // Null for a node that never had children; an empty list once they were all removed.
    std::optional<std::vector<Tool>> Children;

    static constexpr auto Fields() {
        return std::tuple{data::Field("Title", &Tool::Title), data::Field("Link", &Tool::Link),
                          data::Field("Comment", &Tool::Comment),
                          data::Field("Children", &Tool::Children)};
    }
    bool operator==(const Tool&) const = default;

    int ChildCount() const { return Children ? static_cast<int>(Children->size()) : 0; }
    // Both Title and Link are blank.
    bool IsEmpty() const;
    // The text of the node's tree item: "Title# Link", or the title alone without a link.
    std::string Text() const;
    // The name of its icon: "eye" with a link, "folder" with children, "modify" with a comment,
    // else empty.
    std::string Image() const;
    // A negative index puts the child first, an index inside the list right after that child, a
    // larger one last.
    void Insert(int index, Tool child);
    // Removes and returns the child at the index; an index outside the list changes nothing and
    // gives an empty node.
    Tool Delete(int index);
};

// The path of indexes from the root to a node; empty for the root itself.
using ToolPath = std::vector<int>;

// The tree with its current node, and the commands of the tree view. Each command that changes
// the structure returns the path of the node that becomes current (the view resets the whole tree
// and selects it); a command that does nothing returns nothing.
class ToolTree {
  public:
    explicit ToolTree(Tool& root) : root_(root) {}

    Tool& Root() { return root_; }
    // The node at the path; null when the path leads nowhere.
    Tool* At(const ToolPath& path);
    // The current node: the root until an item is selected.
    const ToolPath& Current() const { return current_; }
    Tool& CurrentNode();
    // Makes the node at the path current; false (nothing changes) when the path leads nowhere.
    bool Select(const ToolPath& path);
    // The titles from the root down to the current node, joined with " -> ".
    std::string CurrentID();

    // Goto of a parent: its child at the index, else its last child, else the parent itself.
    ToolPath Goto(const ToolPath& parent, int index);

    // A new node (already edited) as the last child of the current node.
    std::optional<ToolPath> InsertNode(Tool node);
    // A new node right after the current one among its siblings; nothing with the root current.
    std::optional<ToolPath> AddNode(Tool node);
    // Removes the current node with its subtree (the caller has asked); nothing for the root.
    std::optional<ToolPath> DeleteCurrent();
    std::optional<ToolPath> MoveUp();
    std::optional<ToolPath> MoveDown();
    // Out one level: right after its parent. Nothing for the root and a top-level node.
    std::optional<ToolPath> MoveLeft();
    // In one level: first child of its previous sibling. Nothing for the root and a first child.
    std::optional<ToolPath> MoveRight();

    // The current node and its subtree as a plain data file.
    data::Status Export(std::string_view fileName);
    // Reads a node with its subtree and puts it last under the current node. A file that can't be
    // read leaves the tree unchanged.
    data::Result<ToolPath> Import(std::string_view fileName);

  private:
    Tool& root_;
    ToolPath current_;
};

// The commands behind the tree view's menu, with their questions and messages.
// Delete asks "Delete help item and all attached sub-items" first.
std::optional<ToolPath> DeleteToolAsked(ToolTree& tree, Asker& asker);
// Export asks for the output file; a failure shows "ERROR export <name>" and the error.
void ExportToolAsked(ToolTree& tree, Asker& asker);
// Import asks for the input file; a failure shows "ERROR import <name>" and the error.
std::optional<ToolPath> ImportToolAsked(ToolTree& tree, Asker& asker);

// What viewing a node starts: its link as a program with arguments or opened by the shell; nothing
// for a blank link or several words that begin with no program.
std::optional<ViewCommand> ToolCommand(const Tool& node);

}  // namespace kestrel
