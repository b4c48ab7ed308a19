// The cost of building from a description against building by hand: a dialog of 100 labels and
// 100 line edits bound to a record of 100 fields, built, bound and reset. Disabled in normal
// runs; run it with (one command line)
//   scripts/wine-run build/windows/gui_declarative_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter='*DISABLED_Bench*'

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/containers/boundformbench_test.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/core/databinder.h"
#include "gui/core/dialog.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"

namespace gui::decl {
namespace {

using gui::testing::HundredFields;

constexpr int kFields = 100;

using Clock = std::chrono::steady_clock;

using gui::testing::Milliseconds;

std::string FieldName(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "F%02d", i);
    return name;
}

// The dialog from its description.
void BuildDescribed(HundredFields& record) {
    std::vector<Widget> children;
    for (int i = 0; i < kFields; ++i) {
        children.push_back(Label{.Text = FieldName(i)});
        children.push_back(LineEdit{.Text = Bind(FieldName(i))});
    }
    auto dlg = Dialog{.DataBinder = {.DataSource = &record},
                      .Layout = Grid{.Columns = 2},
                      .Children = std::move(children)}
                   .Create(nullptr);
    ASSERT_TRUE(dlg) << dlg.error().Text();
    (*dlg)->Dispose();
}

// The same dialog made with the toolkit's calls.
void BuildByHand(HundredFields& record) {
    auto made = gui::newDialogWithStyle(nullptr, WS_THICKFRAME);
    ASSERT_TRUE(made);
    std::shared_ptr<gui::DataBinder> binder;
    auto built = gui::testing::BuildBoundFormByHand(**made, record, binder);
    ASSERT_TRUE(built) << built.error().Text();
    ASSERT_TRUE((*made)->SetBoundsPixels((*made)->BoundsPixels()));
    (*made)->Dispose();
}

class BuilderBench : public gui::testing::GuiTest {};

TEST_F(BuilderBench, DISABLED_BenchDescribedAgainstHandBuiltDialog) {
    HundredFields record;
    for (int i = 0; i < kFields; ++i)
        (void)data::SetField(record, FieldName(i), "value " + std::to_string(i));
    BuildDescribed(record);  // warm caches (classes, fonts)
    BuildByHand(record);
    constexpr int kRounds = 5;
    Clock::duration described{}, byHand{};
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        BuildByHand(record);
        byHand += Clock::now() - start;
        start = Clock::now();
        BuildDescribed(record);
        described += Clock::now() - start;
    }
    std::printf(
        "dialog of 100 labels and 100 bound line edits: described %.1f ms, by hand %.1f ms "
        "(%.2fx)\n",
        Milliseconds(described) / kRounds, Milliseconds(byHand) / kRounds,
        Milliseconds(described) / Milliseconds(byHand));
}

}  // namespace
}  // namespace gui::decl
