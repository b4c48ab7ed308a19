// Figures of the item views under Wine (disabled tests, run with
// --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Bench*'): paging through a table of a
// million computed rows, its memory beside a table of a thousand, and a stable re-sort of a
// million records through the reflection model beside std::stable_sort of the vector.

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gui/core/testing_test.h"
#include "gui/itemviews/tableview.h"

namespace gui {
namespace {

using testing::GuiTest;
using Clock = std::chrono::steady_clock;

// Times paging and sorting with a steady clock and prints the figures; no speed is asserted.
// PageThrough builds a form with a four-column table over a computed model, sends it Page Down
// keys and returns the time per page and the growth in private memory, once for a small and once
// for a large row count. The sort test lets the reflection model sort a shared copy of the records
// while std::stable_sort sorts the original, then compares samples of the two.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The size passed tells the call that the longer structure is there to fill. PagefileUsage stands
// in when PrivateUsage is zero.
SIZE_T PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(),
                           reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

// Holds only the row count, so a million rows cost the model no more memory than a thousand. Row 2
// of column 1 reads 2 * 1.25 + 1 = 3.5.
class OnDemandModel : public TableModelBase {
  public:
    explicit OnDemandModel(int rows) : rows_(rows) {}
    int RowCount() const override { return rows_; }
    data::Value Value(int row, int col) const override {
        if (col == 0) return "Row " + std::to_string(row);
        return row * 1.25 + col;
    }

  private:
    int rows_;
};

struct PagingFigures {
    double averageMs = 0;
    SIZE_T privateBytes = 0;
};

PagingFigures PageThrough(int rows) {
    // Taken before the form exists, so the growth includes the window and its controls.
    const SIZE_T before = PrivateBytes();
    FormBase form;
    EXPECT_TRUE(form.Create());
    auto* table = *TableView::New(*form.ClientComposite());
    for (const char* name : {"Name", "A", "B", "C"}) {
        auto column = TableViewColumn::New();
        column->SetName(name);
        EXPECT_TRUE(table->Columns().Add(column));
    }
    EXPECT_TRUE(table->SetModel(std::make_shared<OnDemandModel>(rows)));
    EXPECT_TRUE(form.SetBoundsPixels({0, 0, 600, 500}));
    EXPECT_TRUE(table->SetBoundsPixels({0, 0, 580, 460}));
    // Showing and painting the form here keeps its first paint out of the timing.
    form.Show();
    ::UpdateWindow(form.Handle());
    PagingFigures figures;
    // Stops a page short of the end: 1,000 rows at 20 a page give 49 pages, a million the full
    // 100. Fewer rows than one page give -1, so the loop is skipped and the divisor below is held
    // at 1.
    const int pages = std::min(100, rows / std::max(table->RowsPerPage(), 1) - 1);
    const auto start = Clock::now();
    // UpdateWindow paints both lists at once; without it the paints would wait in the queue and go
    // unmeasured.
    for (int i = 0; i < pages; ++i) {
        ::SendMessageW(table->NormalListView(), WM_KEYDOWN, VK_NEXT, 0);
        ::UpdateWindow(table->NormalListView());
        ::UpdateWindow(table->FrozenListView());
    }
    figures.averageMs = MillisecondsSince(start) / std::max(pages, 1);
    // Read before Dispose, while the table still holds its memory.
    figures.privateBytes = PrivateBytes() - before;
    form.Dispose();
    return figures;
}

TEST_F(GuiTest, DISABLED_BenchPagingAMillionComputedRows) {
    const PagingFigures small = PageThrough(1000);
    const PagingFigures large = PageThrough(1000000);
    std::printf("page down, 1,000,000 rows: %.2f ms a page (1,000 rows: %.2f ms)\n",
                large.averageMs, small.averageMs);
    std::printf("private bytes: 1,000,000 rows %+lld KB, 1,000 rows %+lld KB\n",
                static_cast<long long>(large.privateBytes) / 1024,
                static_cast<long long>(small.privateBytes) / 1024);
}

struct Reading {
    std::string Station;
    double Value = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Station", &Reading::Station),
                          data::Field("Value", &Reading::Value)};
    }
};

TEST_F(GuiTest, DISABLED_BenchStableResortOfAMillionRecords) {
    std::mt19937 random(42);
    // Only 10,000 distinct values for a million records, so about 100 share each value and
    // stability matters.
    std::uniform_int_distribution<int> values(0, 9999);
    std::vector<Reading> readings(1000000);
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = {"S" + std::to_string(i % 977), values(random) / 10.0};

    // A copy, so both sorts start from the same order.
    auto shared = std::make_shared<std::vector<Reading>>(readings);
    auto model = newReflectTableModel(shared);
    ASSERT_TRUE(model);
    // This order makes Value column 1, the one sorted below.
    dynamic_cast<dataMembersSetter&>(**model).setDataMembers({"Station", "Value"});
    auto start = Clock::now();
    ASSERT_TRUE(dynamic_cast<Sorter&>(**model).Sort(1, data::SortAscending));
    const double throughModel = MillisecondsSince(start);

    start = Clock::now();
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.Value < b.Value; });
    const double direct = MillisecondsSince(start);
    // Stations differ among records of equal value, so a sort that reordered ties would be likely
    // to show here.
    for (size_t i = 0; i < readings.size(); i += 9973)
        ASSERT_EQ((*shared)[i].Station, readings[i].Station);
    std::printf(
        "stable re-sort of 1,000,000 records by a float column: %.0f ms through the "
        "reflection model, %.0f ms std::stable_sort of the vector\n",
        throughModel, direct);
}

}  // namespace
}  // namespace gui
