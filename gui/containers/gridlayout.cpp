/*
 * Keeps a table of cells, keyed by child widget, for a container and turns it into bounds for the
 * children. Setters change the table; a new stretch factor also asks for a layout pass, while a
 * new range waits for the next one. A pass goes through Compute, which on a reset drops the
 * entries of departed children, then lists the children as items and maps the computed bounds back
 * to them by index.
 */
#include "gui/containers/gridlayout.h"

#include "gui/containers/scrollview.h"

namespace gui {

GridLayout::GridLayout() {
    (void)SetMargins({9, 9, 9, 9});
    (void)SetSpacing(6);
}

data::Status GridLayout::SetRowStretchFactor(int row, int factor) {
    if (row < 0) return data::Fail("row must be >= 0");
    // Comes before the container check, so setting the factor a row already has succeeds even
    // without a container.
    if (factor == cells_.RowStretchFactor(row)) return {};
    if (!Container()) return data::Fail("container required");
    auto changed = cells_.SetRowStretchFactor(row, factor);
    if (!changed) return std::unexpected(changed.error());
    return Update(false);
}

data::Status GridLayout::SetColumnStretchFactor(int column, int factor) {
    if (column < 0) return data::Fail("column must be >= 0");
    if (factor == cells_.ColumnStretchFactor(column)) return {};
    if (!Container()) return data::Fail("container required");
    auto changed = cells_.SetColumnStretchFactor(column, factor);
    if (!changed) return std::unexpected(changed.error());
    return Update(false);
}

std::optional<gui::Rectangle> GridLayout::Range(const WidgetBase& widget) const {
    // The table may still hold a widget that has left the container, until Compute removes it, so
    // membership is checked first.
    if (!Container() || !Container()->Children()->Contains(widget)) return std::nullopt;
    return cells_.Range(&widget);
}

data::Status GridLayout::SetRange(WidgetBase* widget, gui::Rectangle range) {
    if (!widget) return data::Fail("widget required");
    if (!Container()) return data::Fail("container required");
    if (!Container()->Children()->Contains(*widget))
        return data::Fail("widget must be child of container");
    return cells_.SetRange(widget, range);
}

std::vector<GridItem> GridLayout::Items() const {
    std::vector<GridItem> items;
    // One item per child, in child order and whether placed or not: Compute uses an item's index
    // as the child's index.
    for (auto* child : Container()->Children()->Items())
        items.push_back({child, WidgetLayoutItem(*child)});
    return items;
}

gui::LayoutFlags GridLayout::LayoutFlags() const {
    if (!Container()) return 0;
    return GridLayoutFlags(ChildLayoutItems(*Container()->Children()));
}

gui::Size GridLayout::MinSize() {
    if (!Container() || cells_.Rows() == 0) return {};
    return MinSizeForSize(Container()->ClientBoundsPixels().Size());
}

std::vector<LayoutResultItem> GridLayout::Compute(gui::Size clientSize) {
    ContainerBase* container = Container();
    if (resetNeeded_) {
        // Keys are only compared as addresses, never dereferenced, since the widget may be gone.
        // Removal waits until the loop over the placements has ended.
        std::vector<GridCells::Key> gone;
        for (const auto& p : cells_.Placements()) {
            auto* widget = static_cast<const WidgetBase*>(p.key);
            bool child = false;
            for (auto* c : container->Children()->Items())
                child = child || c == widget;
            if (!child) gone.push_back(p.key);
        }
        for (auto key : gone)
            cells_.Remove(key);
    }
    (void)AdjustLayoutForScrollView(*this);
    // Read again after the scroll view adjustment; the size passed in is not used.
    clientSize = container->ClientBoundsPixels().Size();
    auto items = Items();
    auto bounds =
        GridLayoutItems(cells_, items, Alignment(), clientSize, MarginsPixels(), SpacingPixels());
    const auto& children = container->Children()->Items();
    std::vector<LayoutResultItem> result;
    result.reserve(bounds.size());
    for (const auto& b : bounds)
        result.push_back({children[b.index], b.bounds});
    return result;
}

gui::Size GridLayout::ComputeMinSize(gui::Size offered) {
    // A table without rows needs no room, not even for margins.
    if (cells_.Rows() == 0) return {};
    auto items = Items();
    return GridLayoutMinSizeForSize(cells_, items, offered, MarginsPixels(), SpacingPixels());
}

}  // namespace gui
