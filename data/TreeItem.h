#pragma once
// The tree-item interface of the GUI toolkit's tree views, in its portable least: a node that has
// a text, a parent and children. The item views build on it; the utility library's folder nodes
// carry one (left empty, as they are shown in no view).

#include <string>

namespace gui {

class TreeItem {
  public:
    virtual ~TreeItem() = default;

    virtual std::string Text() const = 0;
    // Null for a root item.
    virtual TreeItem* Parent() const = 0;
    virtual int ChildCount() const = 0;
    // Null for an index outside 0 .. ChildCount() - 1.
    virtual TreeItem* ChildAt(int index) const = 0;
};

}  // namespace gui
