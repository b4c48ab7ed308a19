/*
 * Presents the diary as a lazily built tree whose items are thin wrappers around nodes. Each item
 * asks the node functions for its text, parent and children, and turns the resulting nodes back
 * into items through the model's cache. The period nodes are built once, at the first count or
 * root request, and stay until Reload replaces both them and the cache.
 */
#include "kestrel/diary/DiaryTreeModel.h"

#include <utility>
#include <vector>

#include "kestrel/common/DialogKit.h"

namespace kestrel {

class DiaryTreeModel::Item : public gui::TreeItem, public gui::Imager {
  public:
    Item(const DiaryTreeModel& model, DiaryNode node) : model_(model), node_(node) {}

    std::string Text() const override { return NodeText(node_); }
    gui::TreeItem* Parent() const override { return model_.ItemOf(NodeParent(node_)); }
    int ChildCount() const override { return NodeChildCount(node_); }
    gui::TreeItem* ChildAt(int index) const override {
        return model_.ItemOf(NodeChildAt(node_, index));
    }
    gui::PropertyValue Image() const override {
        return ResourceIconValue(NodeIcon(node_, &model_.diary_->Topic));
    }
    const DiaryNode& Node() const { return node_; }

  private:
    const DiaryTreeModel& model_;
    DiaryNode node_;
};

DiaryTreeModel::DiaryTreeModel(Diary* diary, std::function<data::Time()> now)
    : diary_(diary), now_(std::move(now)) {}

// Defined here, where Item is a complete type, because destroying the cache deletes its items.
DiaryTreeModel::~DiaryTreeModel() = default;

// Dereferences `diary_`, so callers check it for null first.
void DiaryTreeModel::Build() const {
    periods_ = MakeTimePeriods(diary_->Entries, diary_->Option, now_());
}

int DiaryTreeModel::RootCount() const {
    if (!diary_) return 0;
    if (!periods_) Build();
    // The extra one is the topic root, present even when there are no periods.
    return static_cast<int>(periods_->Roots().size()) + 1;
}

gui::TreeItem* DiaryTreeModel::RootAt(int index) const {
    if (!diary_ || index < 0) return nullptr;
    if (index == 0) return ItemOf(&diary_->Topic);
    if (!periods_) Build();
    const auto& roots = periods_->Roots();
    // Period roots are shifted by one: with three of them the count is 4, index 1 gives roots[0],
    // and index 4 gives position 3, which is past the end and returns null.
    const auto at = static_cast<std::size_t>(index - 1);
    return at < roots.size() ? ItemOf(roots[at]) : nullptr;
}

gui::TreeItem* DiaryTreeModel::ItemOf(const DiaryNode& node) const {
    if (std::holds_alternative<std::monostate>(node)) return nullptr;
    // One item per node keeps the pointer stable, so the view gets the same item for the same node
    // until the next Reload.
    auto& item = items_[node];
    if (!item) item = std::make_unique<Item>(*this, node);
    return item.get();
}

DiaryNode DiaryTreeModel::NodeOf(const gui::TreeItem* item) const {
    const auto* own = dynamic_cast<const Item*>(item);
    if (!own) return {};
    const auto found = items_.find(own->Node());
    // Comparing the pointer as well as the node rejects items from before a Reload: the topic root
    // keeps its node but gets a new item.
    return found != items_.end() && found->second.get() == own ? own->Node() : DiaryNode{};
}

const DiaryFilter* DiaryTreeModel::FindPeriod(data::TimeRangeType type,
                                              const data::Time& start) const {
    if (!periods_) return nullptr;
    // Depth-first search with an explicit stack; type and start must both match, as a period and
    // its first subperiod can start at the same time.
    std::vector<const DiaryFilter*> open(periods_->Roots().begin(), periods_->Roots().end());
    while (!open.empty()) {
        const DiaryFilter* node = open.back();
        open.pop_back();
        if (node->Type == type && node->Period.Start.Equal(start)) return node;
        open.insert(open.end(), node->children.begin(), node->children.end());
    }
    return nullptr;
}

void DiaryTreeModel::Reload() {
    if (!diary_) return;
    // The view lets go of the former items and nodes while the reset is announced.
    const auto formerPeriods = std::exchange(periods_, nullptr);
    // Declared after the former periods, so the old items are destroyed before the nodes they
    // point to.
    const auto formerItems = std::exchange(items_, {});
    // The new periods must be in place before the reset is announced, since the view may ask for
    // rows during it.
    Build();
    PublishItemsReset(nullptr);
}

}  // namespace kestrel
