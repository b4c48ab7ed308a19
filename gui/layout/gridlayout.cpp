// Grid layout: the table of cells with its placements and stretch factors, and the computation
// of column widths and row heights as sections shared like the children of a box, the rows at the
// widths the columns got.

#include "gui/layout/gridlayout.h"

#include <algorithm>

#include "gui/layout/distribute.h"

namespace gui {

// ---- The table ----

int GridCells::RowStretchFactor(int row) const {
    if (row < 0) return -1;
    // Rows past the end answer 1, the same factor EnsureSufficientSize gives to rows it adds, so
    // growing the table does not change what a caller reads here.
    return row < Rows() ? rowStretch_[row] : 1;
}

int GridCells::ColumnStretchFactor(int column) const {
    if (column < 0) return -1;
    return column < Columns() ? columnStretch_[column] : 1;
}

// The result is true when a factor was stored and false when the row already had it. Because rows
// past the end answer 1, setting 1 there returns false and leaves the table alone, while setting 2
// on row 4 of a two-row table grows it to five rows.
data::Result<bool> GridCells::SetRowStretchFactor(int row, int factor) {
    if (row < 0) return data::Fail("row must be >= 0");
    if (factor == RowStretchFactor(row)) return false;
    if (factor < 1) return data::Fail("factor must be >= 1");
    EnsureSufficientSize(row + 1, Columns());
    rowStretch_[row] = factor;
    return true;
}

data::Result<bool> GridCells::SetColumnStretchFactor(int column, int factor) {
    if (column < 0) return data::Fail("column must be >= 0");
    if (factor == ColumnStretchFactor(column)) return false;
    if (factor < 1) return data::Fail("factor must be >= 1");
    // Columns can be added while there are no rows yet: columnStretch_ then gets its entries and
    // cells_ stays empty.
    EnsureSufficientSize(Rows(), column + 1);
    columnStretch_[column] = factor;
    return true;
}

// Grows the table to at least the given size and never shrinks it; a caller passes the current
// count for the direction that is to stay. The old counts are read first because the resizes below
// change what Rows() and Columns() return.
void GridCells::EnsureSufficientSize(int rows, int columns) {
    const int oldRows = Rows(), oldColumns = Columns();
    if (rows <= oldRows && columns <= oldColumns) return;
    if (rows > oldRows) rowStretch_.resize(rows, 1);
    if (columns > oldColumns) columnStretch_.resize(columns, 1);
    const int newColumns = Columns();
    // Cells are stored row by row, so a wider table moves the rows to new offsets: going from two
    // columns to three, row 1 moves from offset 2 to offset 3. The rows are therefore copied one
    // at a time into a fresh table, where null marks a cell that nobody holds.
    std::vector<Key> grown(static_cast<std::size_t>(Rows()) * newColumns, nullptr);
    for (int r = 0; r < oldRows; ++r) {
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(r) * oldColumns, oldColumns,
                    grown.begin() + static_cast<std::ptrdiff_t>(r) * newColumns);
    }
    cells_ = std::move(grown);
}

// Null means either an empty cell or a position outside the table; callers cannot tell the two
// apart.
GridCells::Key GridCells::At(int row, int column) const {
    if (row < 0 || column < 0 || row >= Rows() || column >= Columns()) return nullptr;
    return cells_[static_cast<std::size_t>(row) * Columns() + column];
}

// The pointer reaches into placements_, so it must not be kept across a SetRange or Remove, which
// can move or overwrite the entries.
const GridCells::Placement* GridCells::PlacementOf(Key key) const {
    const auto found = placementIndex_.find(key);
    return found == placementIndex_.end() ? nullptr : &placements_[found->second];
}

std::optional<Rectangle> GridCells::Range(Key key) const {
    const Placement* p = PlacementOf(key);
    if (!p) return std::nullopt;
    // Columns map to X and Width, rows to Y and Height, the same convention that SetRange reads.
    return Rectangle{p->column, p->row, p->columnSpan, p->rowSpan};
}

// The range of p must lie inside the table, since the cells are indexed without a check. Call this
// while the old placement is still stored, because that is what tells which cells to visit.
void GridCells::ClearCellsOf(const Placement& p) {
    // Only the cells the child still holds: cells that another child was placed over stay his.
    for (int r = p.row; r < p.row + p.rowSpan; ++r) {
        for (int c = p.column; c < p.column + p.columnSpan; ++c) {
            Key& cell = cells_[static_cast<std::size_t>(r) * Columns() + c];
            if (cell == p.key) cell = nullptr;
        }
    }
}

// Places a child, or moves it if it already has a placement. Both range checks come before any
// change, so a failed call leaves the table as it was. Cells held by another child are taken over,
// but that child's own placement keeps its full range.
data::Status GridCells::SetRange(Key key, const Rectangle& range) {
    if (range.X < 0 || range.Y < 0) return data::Fail("range.X and range.Y must be >= 0");
    if (range.Width < 1 || range.Height < 1) {
        return data::Fail("range.Width and range.Height must be >= 1");
    }
    const auto found = placementIndex_.find(key);
    // The old cells are released before the placement is replaced below; afterwards the old range
    // would be lost and its cells would go on naming this child.
    if (found != placementIndex_.end()) ClearCellsOf(placements_[found->second]);
    EnsureSufficientSize(range.Y + range.Height, range.X + range.Width);
    const Placement placement{key, range.Y, range.X, range.Height, range.Width};
    if (found != placementIndex_.end()) {
        placements_[found->second] = placement;
    } else {
        // The index is taken before the push, when the size is exactly the position the new entry
        // will have.
        placementIndex_.emplace(key, placements_.size());
        placements_.push_back(placement);
    }
    for (int r = range.Y; r < range.Y + range.Height; ++r) {
        for (int c = range.X; c < range.X + range.Width; ++c) {
            cells_[static_cast<std::size_t>(r) * Columns() + c] = key;
        }
    }
    return {};
}

// Removing an unknown key does nothing. The table keeps its size and stretch factors even when the
// last child of a row or column goes.
void GridCells::Remove(Key key) {
    const auto found = placementIndex_.find(key);
    if (found == placementIndex_.end()) return;
    const std::size_t index = found->second;
    ClearCellsOf(placements_[index]);
    placements_.erase(placements_.begin() + static_cast<std::ptrdiff_t>(index));
    placementIndex_.erase(found);
    // Erasing closed the gap in placements_, so each index behind it drops by one: after removing
    // entry 1 of three, the child at 2 is found at 1. Without this the map would lead to the wrong
    // placements.
    for (auto& [k, i] : placementIndex_) {
        if (i > index) --i;
    }
}

// ---- The computations ----

namespace {

// The children of the table as the computations see them: for every cell the index of the item
// that covers it and takes part in the layout, or -1.
struct Resolved {
    int rows = 0;
    int columns = 0;
    std::vector<int> cellItem;
    std::vector<const GridCells::Placement*> placement;  // per item; null when not placed
    std::vector<bool> laidOut;                           // per item

    int At(int row, int column) const {
        return cellItem[static_cast<std::size_t>(row) * columns + column];
    }
};

// Joins the table's keys with the caller's items once, so that the computations can work with item
// indices. The placement pointers refer into `cells`, which must stay unchanged while the result
// is in use.
Resolved Resolve(const GridCells& cells, std::span<const GridItem> items) {
    Resolved r;
    r.rows = cells.Rows();
    r.columns = cells.Columns();
    r.placement.resize(items.size());
    r.laidOut.resize(items.size());
    std::unordered_map<GridCells::Key, int> index;
    index.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        r.placement[i] = cells.PlacementOf(items[i].key);
        // The placement test comes first, so an item without a placement is never laid out. An
        // item left out here is also missing from the index, and its cells become -1 like empty
        // ones.
        r.laidOut[i] = r.placement[i] && TakesPartInLayout(items[i].item);
        if (r.laidOut[i]) index.emplace(items[i].key, static_cast<int>(i));
    }
    r.cellItem.assign(static_cast<std::size_t>(r.rows) * r.columns, -1);
    for (int row = 0; row < r.rows; ++row) {
        for (int column = 0; column < r.columns; ++column) {
            const GridCells::Key key = cells.At(row, column);
            if (!key) continue;
            const auto found = index.find(key);
            if (found != index.end()) {
                r.cellItem[static_cast<std::size_t>(row) * r.columns + column] = found->second;
            }
        }
    }
    return r;
}

// The extent of a run of sections: the positive ones, with one spacing for each positive section
// after the run's first.
int SpanExtent(std::span<const int> sizes, int first, int span, int spacing) {
    // For sizes 40, 0 and 30 with a spacing of 6, the whole run measures 40 + 30 + 6 = 76: the
    // collapsed middle section adds neither extent nor spacing. Sections beyond the end of `sizes`
    // are ignored.
    int extent = 0;
    for (int s = first; s < first + span && s < static_cast<int>(sizes.size()); ++s) {
        if (sizes[s] <= 0) continue;
        extent += sizes[s];
        if (s > first) extent += spacing;
    }
    return extent;
}

// Where a run of sections starts: the near margin, then each positive section before it with one
// spacing.
int SpanStart(std::span<const int> sizes, int first, int nearMargin, int spacing) {
    // With a near margin of 9, a spacing of 6 and sizes 40, 0 and 30, section 2 starts at 9 + 40 +
    // 6 = 55.
    int start = nearMargin;
    for (int s = 0; s < first && s < static_cast<int>(sizes.size()); ++s) {
        if (sizes[s] > 0) start += sizes[s] + spacing;
    }
    return start;
}

// One column or row while its size is worked out. `index` is its place in the table, which is
// needed because the sharing handles sections in another order.
struct Section {
    int index = 0;
    int min = 0;
    int max = 0;
    int stretch = 1;
    bool greedyNonSpacer = false;
    bool greedySpacer = false;
    int size = 0;
};

// Gathers each section's limits from the children covering it, sorts the sections into the three
// rounds of ShareSpace and returns the sizes in table order. `columnWidths` is read for rows
// alone, whose minimum heights depend on the widths already settled.
std::vector<int> SectionSizes(const Resolved& r, std::span<const GridItem> items,
                              const GridCells& cells, Orientation orientation, int space,
                              std::span<const int> columnWidths, const Margins& margins,
                              int spacing) {
    const bool horizontal = orientation == Orientation::Horizontal;
    const int n = horizontal ? r.columns : r.rows;
    std::vector<Section> sections(n);
    // A child spanning several cells of a section is met once for each of them. That does no harm,
    // as its contributions are maxima and flags, not sums.
    for (int s = 0; s < n; ++s) {
        Section& section = sections[s];
        section.index = s;
        const int along = horizontal ? r.rows : r.columns;
        for (int o = 0; o < along; ++o) {
            const int i = horizontal ? r.At(o, s) : r.At(s, o);
            if (i < 0) continue;
            const LayoutItem& item = items[i].item;
            const GridCells::Placement& p = *r.placement[i];
            const bool single = horizontal ? p.columnSpan == 1 : p.rowSpan == 1;
            const int maxSize = horizontal ? item.maxSize.Width : item.maxSize.Height;
            const int hint = horizontal ? item.sizeHint.Width : item.sizeHint.Height;
            const LayoutFlags growable = horizontal ? GrowableHorz : GrowableVert;
            const LayoutFlags greedy = horizontal ? GreedyHorz : GreedyVert;
            // A child spanning several sections gives none of them a minimum, as there is no
            // telling which one should provide it. It still takes part in their maximums below.
            if (single) {
                const int min = horizontal
                                    ? item.minSize.Width
                                    : MinHeightForWidth(item, SpanExtent(columnWidths, p.column,
                                                                         p.columnSpan, spacing));
                section.min = std::max(section.min, min);
            }
            // An explicit maximum comes first, then no limit for a child that can grow or has no
            // size hint, then the hint. A column with one child fixed at a hint of 80 and another
            // with a maximum of 120 gets 120. A section without children keeps 0.
            if (maxSize >= 1) {
                section.max = std::max(section.max, maxSize);
            } else if (hint < 1 || (item.flags & growable)) {
                section.max = UnboundedExtent;
            } else {
                section.max = std::max(section.max, hint);
            }
            // Only a child lying in this section alone can make it greedy. The two flags are kept
            // apart because greedy spacers are served a round later than other greedy children.
            if (single && (item.flags & greedy)) {
                (item.spacer ? section.greedySpacer : section.greedyNonSpacer) = true;
            }
        }
    }

    int groupCount[2] = {0, 0};
    int nonEmpty = 0;
    for (Section& section : sections) {
        // The factor is kept at 1 or more because the sort below and ShareSpace both divide by it.
        section.stretch = std::max(horizontal ? cells.ColumnStretchFactor(section.index)
                                              : cells.RowStretchFactor(section.index),
                                   1);
        // A section holding both kinds of greedy child counts in the first group alone, matching
        // the sort below, so the counts mark where the rounds begin.
        if (section.greedyNonSpacer) {
            ++groupCount[0];
        } else if (section.greedySpacer) {
            ++groupCount[1];
        }
        if (section.max > 0) ++nonEmpty;
    }

    std::vector<Section*> order(sections.size());
    for (std::size_t s = 0; s < sections.size(); ++s)
        order[s] = &sections[s];
    // The first two tests bring each round's sections together, which the spans below rely on.
    // Within a round, larger minimums come first, then smaller maximums per stretch unit; ties
    // keep table order. The order matters because ShareSpace hands out rounded parts in turn.
    std::stable_sort(order.begin(), order.end(), [](const Section* a, const Section* b) {
        if (a->greedyNonSpacer != b->greedyNonSpacer) return a->greedyNonSpacer;
        if (a->greedySpacer != b->greedySpacer) return a->greedySpacer;
        if (a->min != b->min) return a->min > b->min;
        return a->max / a->stretch < b->max / b->stretch;
    });

    space -= horizontal ? margins.HNear + margins.HFar : margins.VNear + margins.VFar;
    // There is one gap fewer than there are non-empty sections, so three sections at a spacing of
    // 6 need 12; the test keeps the total at 0 when there are none. Empty sections still go
    // through ShareSpace, but it takes one spacing off both the space and this total for each, so
    // they leave the others' share unchanged.
    int spacingToPlace = spacing * nonEmpty;
    if (spacingToPlace > 0) spacingToPlace -= spacing;

    // Both vectors get their full size up front, since `sorted` holds pointers into `shares` that
    // a reallocation would break.
    std::vector<ShareItem> shares(order.size());
    std::vector<ShareItem*> sorted(order.size());
    for (std::size_t j = 0; j < order.size(); ++j) {
        shares[j] = {order[j]->min, order[j]->max, order[j]->stretch, 0};
        sorted[j] = &shares[j];
    }
    const std::size_t first = groupCount[0], second = groupCount[0] + groupCount[1];
    const std::span<ShareItem* const> all(sorted);
    std::span<ShareItem* const> rounds[3] = {
        all.subspan(0, first), all.subspan(first, second - first), all.subspan(second)};
    // For example, 300 pixels after margins, a spacing of 6 and two growable columns of minimum 50
    // with stretch 1 and 2 leave 300 - 100 - 6 = 194 extra. The column with stretch 2 sorts first
    // and gets 50 + 129 = 179; the other takes the remaining 50 + 65 = 115, and 179 + 6 + 115 is
    // 300 again.
    ShareSpace(rounds, space, spacingToPlace, spacing);
    for (std::size_t j = 0; j < order.size(); ++j)
        order[j]->size = shares[j].size;

    std::vector<int> sizes(n);
    for (const Section& section : sections)
        sizes[section.index] = section.size;
    return sizes;
}

}  // namespace

// Combines the children's flags, so one growable or greedy child is enough to make the grid so. An
// empty grid can shrink and grow but is not greedy. If there are children but all are skipped, no
// flag is set.
LayoutFlags GridLayoutFlags(std::span<const LayoutItem> children) {
    if (children.empty()) return ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert;
    LayoutFlags flags = 0;
    for (const LayoutItem& child : children) {
        if (!ShouldLayout(child) || (child.spacer && child.greedyLocallyOnly)) continue;
        LayoutFlags f = child.flags;
        // A child with a maximum of its own does not make the whole grid greedy in that direction;
        // its other flags still count.
        if (child.maxSize.Width > 0) f &= ~GreedyHorz;
        if (child.maxSize.Height > 0) f &= ~GreedyVert;
        flags |= f;
    }
    return flags;
}

std::vector<int> GridSectionSizesForSpace(const GridCells& cells, std::span<const GridItem> items,
                                          Orientation orientation, int space,
                                          std::span<const int> columnWidths, const Margins& margins,
                                          int spacing) {
    return SectionSizes(Resolve(cells, items), items, cells, orientation, space, columnWidths,
                        margins, spacing);
}

std::vector<ItemBounds> GridLayoutItems(const GridCells& cells, std::span<const GridItem> items,
                                        Alignment2D alignment, const Size& client,
                                        const Margins& margins, int spacing) {
    const Resolved r = Resolve(cells, items);
    // Widths must come first, because the row heights are measured at the widths the children get.
    const std::vector<int> widths =
        SectionSizes(r, items, cells, Orientation::Horizontal, client.Width, {}, margins, spacing);
    const std::vector<int> heights = SectionSizes(r, items, cells, Orientation::Vertical,
                                                  client.Height, widths, margins, spacing);
    std::vector<ItemBounds> result;
    result.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items left out have no entry in the result, so callers must match entries by the stored
        // index and not by position.
        if (!r.laidOut[i]) continue;
        const LayoutItem& item = items[i].item;
        const GridCells::Placement& p = *r.placement[i];
        int x = SpanStart(widths, p.column, margins.HNear, spacing);
        int y = SpanStart(heights, p.row, margins.VNear, spacing);
        const int cellWidth = SpanExtent(widths, p.column, p.columnSpan, spacing);
        const int cellHeight = SpanExtent(heights, p.row, p.rowSpan, spacing);

        int width = cellWidth, height = cellHeight;
        // A child growable both ways fills its cell. Otherwise the preferred size replaces just
        // the extent in which it cannot grow.
        if (!((item.flags & GrowableHorz) && (item.flags & GrowableVert))) {
            // Its size hint, yet never below its minimum size (the cell was made large enough
            // for that), reduced to its maximum size.
            Size preferred = PreferredSize(item);
            if (item.maxSize.Width > 0 && item.maxSize.Width < preferred.Width) {
                preferred.Width = item.maxSize.Width;
            }
            if (item.maxSize.Height > 0 && item.maxSize.Height < preferred.Height) {
                preferred.Height = item.maxSize.Height;
            }
            if (!(item.flags & GrowableHorz)) width = preferred.Width;
            if (!(item.flags & GrowableVert)) height = preferred.Height;
        }

        const Alignment2D a = item.alignment != AlignHVDefault ? item.alignment : alignment;
        if (width != cellWidth) {
            // The alignments are numbered in rows of three, so 2, 5 and 8 are centred horizontally
            // and 3, 6 and 9 lie at the far side. A child 40 wide in a cell of 100 moves by 30 or
            // by 60. The remaining values, including the default 0, stay near.
            if (a == 2 || a == 5 || a == 8) {
                x += (cellWidth - width) / 2;
            } else if (a == 3 || a == 6 || a == 9) {
                x += cellWidth - width;
            }
        }
        if (height != cellHeight) {
            // Vertically each run of three shares a position: 4 to 6 are centred, 7 to 9 lie at
            // the bottom, and the rest stay at the top.
            if (a >= 4 && a <= 6) {
                y += (cellHeight - height) / 2;
            } else if (a >= 7 && a <= 9) {
                y += cellHeight - height;
            }
        }
        result.push_back({i, {x, y, width, height}});
    }
    return result;
}

Size GridLayoutMinSizeForSize(const GridCells& cells, std::span<const GridItem> items,
                              const Size& size, const Margins& margins, int spacing) {
    // Without rows the size is zero, and the margins are not counted either.
    if (cells.Rows() == 0) return {};
    const Resolved r = Resolve(cells, items);

    // The minimum width comes from the children's minimums alone and does not depend on `size`.
    // Children spanning several columns are left out, as they are in SectionSizes.
    std::vector<int> columnMins(r.columns, 0);
    for (int row = 0; row < r.rows; ++row) {
        for (int column = 0; column < r.columns; ++column) {
            const int i = r.At(row, column);
            if (i < 0 || r.placement[i]->columnSpan != 1) continue;
            columnMins[column] = std::max(columnMins[column], items[i].item.minSize.Width);
        }
    }

    // The rows need the widths their children get; each row is then as high as its tallest child
    // that lies in it alone.
    const std::vector<int> widths =
        SectionSizes(r, items, cells, Orientation::Horizontal, size.Width, {}, margins, spacing);
    std::vector<int> rowHeights(r.rows, 0);
    for (int row = 0; row < r.rows; ++row) {
        for (int column = 0; column < r.columns; ++column) {
            const int i = r.At(row, column);
            if (i < 0) continue;
            const GridCells::Placement& p = *r.placement[i];
            if (p.rowSpan != 1) continue;
            // A child spanning several columns is measured at their joint width, including the
            // spacing between them, so wrapped content is not taken to be taller than it will be.
            const int width = SpanExtent(widths, p.column, p.columnSpan, spacing);
            rowHeights[row] = std::max(rowHeights[row], MinHeightForWidth(items[i].item, width));
        }
    }

    auto total = [spacing](const std::vector<int>& sizes) {
        int sum = 0;
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            if (sizes[s] <= 0) continue;
            sum += sizes[s];
            if (s > 0) sum += spacing;
        }
        return sum;
    };
    return {margins.HNear + margins.HFar + total(columnMins),
            margins.VNear + margins.VFar + total(rowHeights)};
}

}  // namespace gui
