// Flow layout: children wrapped into rows by their minimum widths, each row laid out as a
// horizontal box and as high as its tallest child needs at the width it got.

#include "gui/layout/flowlayout.h"

#include <algorithm>

#include "gui/layout/boxlayout.h"

namespace gui {
namespace {

// The margins of one row: left and right always, top only for the first row, bottom only for the
// last.
Margins RowMargins(const Margins& margins, std::size_t row, std::size_t rows) {
    return {margins.HNear, row == 0 ? margins.VNear : 0, margins.HFar,
            row + 1 == rows ? margins.VFar : 0};
}

// The height a row's content needs once its items have their widths.
int ContentHeight(std::span<const LayoutItem> children, const std::vector<ItemBounds>& items) {
    int height = 0;
    for (const ItemBounds& item : items) {
        height = std::max(height, MinHeightForWidth(children[item.index], item.bounds.Width));
    }
    return height;
}

}  // namespace

std::vector<FlowRow> FlowRowsForWidth(std::span<const LayoutItem> children, int width,
                                      const Margins& margins, int spacing) {
    const int rowWidth = width - margins.HNear - margins.HFar;
    std::vector<FlowRow> rows;
    FlowRow row{{}, rowWidth, 0};
    auto add = [&](std::size_t index, const Size& min) {
        row.items.push_back(index);
        if (row.items.size() > 1) row.spaceLeft -= spacing;
        row.spaceLeft -= min.Width;
        row.minHeight = std::max(row.minHeight, min.Height);
    };
    auto close = [&] {
        rows.push_back(std::move(row));
        row = FlowRow{{}, rowWidth, 0};
    };
    for (std::size_t i = 0; i < children.size(); ++i) {
        const LayoutItem& child = children[i];
        if (!ShouldLayout(child)) continue;
        const Size& min = child.minSize;
        if (row.items.empty() && row.spaceLeft < min.Width) {
            add(i, min);
            close();
        } else if (!row.items.empty() && row.spaceLeft < min.Width + spacing) {
            close();
            add(i, min);
        } else {
            add(i, min);
        }
    }
    if (!row.items.empty()) close();
    if (!rows.empty()) {
        rows.front().minHeight += margins.VNear;
        rows.back().minHeight += margins.VFar;
    }
    return rows;
}

std::vector<ItemBounds> FlowLayoutItems(std::span<const LayoutItem> children, Alignment2D alignment,
                                        const Rectangle& client, const Margins& margins,
                                        int spacing) {
    std::vector<ItemBounds> result;
    const std::vector<FlowRow> rows = FlowRowsForWidth(children, client.Width, margins, spacing);
    int top = client.Y;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Margins rowMargins = RowMargins(margins, r, rows.size());
        // First the widths, which give the row its height, then the row at that height.
        const std::vector<ItemBounds> sized = BoxLayoutItemsOf(
            children, rows[r].items, Orientation::Horizontal, alignment,
            Rectangle{client.X, top, client.Width, rows[r].minHeight}, rowMargins, spacing);
        const int contentHeight = ContentHeight(children, sized);
        const std::vector<ItemBounds> placed =
            BoxLayoutItemsOf(children, rows[r].items, Orientation::Horizontal, alignment,
                             Rectangle{client.X, top, client.Width,
                                       rowMargins.VNear + rowMargins.VFar + contentHeight},
                             rowMargins, spacing);
        result.insert(result.end(), placed.begin(), placed.end());
        top += spacing + rowMargins.VNear + rowMargins.VFar + contentHeight;
    }
    return result;
}

Size FlowLayoutMinSizeForSize(std::span<const LayoutItem> children, Alignment2D alignment,
                              const Size& size, const Margins& margins, int spacing) {
    const std::vector<FlowRow> rows = FlowRowsForWidth(children, size.Width, margins, spacing);
    int widest = 0;
    int height = margins.VNear + margins.VFar;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int rowWidth = (static_cast<int>(rows[r].items.size()) - 1) * spacing;
        for (std::size_t index : rows[r].items)
            rowWidth += children[index].minSize.Width;
        widest = std::max(widest, rowWidth);
        const std::vector<ItemBounds> sized =
            BoxLayoutItemsOf(children, rows[r].items, Orientation::Horizontal, alignment,
                             Rectangle{0, 0, size.Width, rows[r].minHeight},
                             RowMargins(margins, r, rows.size()), spacing);
        height += ContentHeight(children, sized);
    }
    height += (static_cast<int>(rows.size()) - 1) * spacing;
    const int width = widest + margins.HNear + margins.HFar;
    // With no rows the spacing taken off could make the height negative when the margins are
    // smaller than one spacing; a minimum size is never negative.
    return {std::max(width, 0), std::max(height, 0)};
}

}  // namespace gui
