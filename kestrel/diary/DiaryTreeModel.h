#pragma once
// The Diary tab's tree model: the catalogue root with its topics first, then the period nodes
// built from the entries. The model owns the period nodes of its last build and one tree item per
// node shown; a rebuild keeps the former nodes and items until the view's reset has ended, so the
// view never reaches a freed node. Topics and entries taken out of the diary are retired by the
// diary, never freed. GUI thread only.

#include <functional>
#include <map>
#include <memory>

#include "data/Time.h"
#include "gui/itemviews/treemodels.h"
#include "kestrel/diary/core/Diary.h"
#include "kestrel/diary/core/DiaryPeriods.h"
#include "kestrel/diary/core/DiaryTreeNodes.h"

namespace kestrel {

class DiaryTreeModel : public gui::TreeModelBase {
  public:
    // `diary` may be null (no diary: an empty tree); `now` gives the periods of today.
    DiaryTreeModel(Diary* diary, std::function<data::Time()> now);
    ~DiaryTreeModel() override;

    bool LazyPopulation() const override { return true; }
    // Builds the period nodes at the first count.
    int RootCount() const override;
    gui::TreeItem* RootAt(int index) const override;

    // The item of a node, made on first demand; null for no node.
    gui::TreeItem* ItemOf(const DiaryNode& node) const;
    // The node of an item of this model; none for another item.
    DiaryNode NodeOf(const gui::TreeItem* item) const;

    // The period node of the last build of that level starting at that time; null for none.
    const DiaryFilter* FindPeriod(data::TimeRangeType type, const data::Time& start) const;

    // Rebuilds the period nodes from the entries and announces a reset of the whole tree.
    void Reload();

  private:
    class Item;
    void Build() const;

    Diary* diary_;
    std::function<data::Time()> now_;
    mutable std::unique_ptr<DiaryPeriods> periods_;
    mutable std::map<DiaryNode, std::unique_ptr<Item>> items_;
};

}  // namespace kestrel
