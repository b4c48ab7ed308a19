// How long the layout arithmetic takes for a screen of about a thousand children.

#include <benchmark/benchmark.h>

#include <vector>

#include "gui/layout/boxlayout.h"
#include "gui/layout/flowlayout.h"
#include "gui/layout/gridlayout.h"
#include "gui/layout/splitterlayout.h"

namespace gui {
namespace {

constexpr Margins kMargins{9, 9, 9, 9};
constexpr int kSpacing = 6;

// A mix of the children a form holds: labels, edits, greedy views, spacers, hidden ones.
LayoutItem Leaf(int i) {
    LayoutItem item;
    item.minSize = {20 + i % 37, 18 + i % 5};
    item.sizeHint = {60 + i % 41, 23};
    switch (i % 7) {
        case 0:
            item.flags = GrowableHorz | ShrinkableHorz;
            break;
        case 1:
            item.flags = GrowableHorz | GrowableVert | GreedyHorz;
            break;
        case 2:
            item.spacer = true;
            item.flags = GrowableHorz | GreedyHorz;
            break;
        case 3:
            item.visible = false;
            break;
        case 4:
            item.maxSize = {90, 0};
            item.flags = GrowableHorz;
            item.stretch = 2;
            break;
        default:
            break;
    }
    return item;
}

// A column of 20 rows, each row a box of 50 children: the form lays out the column (asking every
// row for its height at the column's width), then every row lays out its children.
void NestedBoxes(benchmark::State& state) {
    constexpr int kRows = 20, kPerRow = 50;
    std::vector<std::vector<LayoutItem>> rows(kRows);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kPerRow; ++c)
            rows[r].push_back(Leaf(r * kPerRow + c));
    }
    std::vector<LayoutItem> column(kRows);
    for (int r = 0; r < kRows; ++r) {
        column[r].flags = GrowableHorz | GrowableVert;
        column[r].sizeHint = {100, 100};
        column[r].heightForWidth = [&rows, r](int width) {
            return BoxLayoutMinSizeForSize(rows[r], Orientation::Horizontal, AlignHVDefault,
                                           {width, 0}, kMargins, kSpacing)
                .Height;
        };
    }
    const Rectangle client{0, 0, 4000, 1200};
    for (auto _ : state) {
        const auto placed = BoxLayoutItems(column, Orientation::Vertical, AlignHVDefault, client,
                                           kMargins, kSpacing);
        std::size_t count = 0;
        for (const ItemBounds& row : placed) {
            count += BoxLayoutItems(rows[row.index], Orientation::Horizontal, AlignHVDefault,
                                    {0, 0, row.bounds.Width, row.bounds.Height}, kMargins, kSpacing)
                         .size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kPerRow);
}
BENCHMARK(NestedBoxes);

// A grid of 40 rows by 25 columns, some children spanning two columns.
void Grid(benchmark::State& state) {
    constexpr int kRows = 40, kColumns = 25;
    GridCells cells;
    std::vector<GridItem> items;
    std::vector<int> keys(kRows * kColumns);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int i = r * kColumns + c;
            items.push_back({&keys[i], Leaf(i)});
            const int span = (i % 11 == 0 && c + 1 < kColumns) ? 2 : 1;
            (void)cells.SetRange(&keys[i], {c, r, span, 1});
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            GridLayoutItems(cells, items, AlignHVDefault, {3000, 1500}, kMargins, kSpacing));
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(Grid);

// A thousand children flowing in rows, and the minimum size for that width.
void Flow(benchmark::State& state) {
    std::vector<LayoutItem> items;
    for (int i = 0; i < 1000; ++i)
        items.push_back(Leaf(i));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FlowLayoutItems(items, AlignHVDefault, {0, 0, 1600, 900}, kMargins, kSpacing));
        benchmark::DoNotOptimize(
            FlowLayoutMinSizeForSize(items, AlignHVDefault, {1600, 0}, kMargins, kSpacing));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(Flow);

// Four panes of a splitter after the window grew by 1,000 pixels: the extra space is handed out
// one pixel at a time.
void SplitterGrow(benchmark::State& state) {
    std::vector<SplitterItem> items(4);
    std::vector<SplitterPane> panes(4);
    for (int i = 0; i < 4; ++i) {
        panes[i].item = &items[i];
        panes[i].minSize = {50, 50};
        items[i].stretchFactor = i + 1;
    }
    for (auto _ : state) {
        SplitterReset(panes, Orientation::Horizontal, 400);
        benchmark::DoNotOptimize(
            SplitterArrange(panes, Orientation::Horizontal, {1415, 600}, {}, 5));
    }
}
BENCHMARK(SplitterGrow);

}  // namespace
}  // namespace gui
