// Building, binding and resetting a form of 200 widgets by hand, for comparison with the same
// form built from its description. Disabled; run with (one command)
//   scripts/wine-run build/windows/gui_containers_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter='*DISABLED_BenchBoundForm*'

#include <chrono>
#include <cstdio>

#include "gui/containers/boundformbench_test.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

TEST_F(GuiTest, DISABLED_BenchBoundFormOf200WidgetsByHand) {
    for (int run = 0; run < 3; ++run) {
        testing::HundredFields record;
        record.F00 = "first";
        record.F99 = "last";
        FormBase form;
        ASSERT_TRUE(form.Create());
        std::shared_ptr<DataBinder> binder;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(testing::BuildBoundFormByHand(form, record, binder));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(binder->BoundProperties().size(), 100u);
        std::printf("200 widgets built, bound and reset by hand: %.1f ms\n",
                    std::chrono::duration<double, std::milli>(elapsed).count());
        form.Dispose();
    }
}

}  // namespace
}  // namespace gui
