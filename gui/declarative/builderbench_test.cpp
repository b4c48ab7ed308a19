// The cost of building from a description against building by hand: a dialog of 100 labels and
// 100 line edits bound to a record of 100 fields, built, bound and reset. Disabled in normal
// runs; run it with (one command line)
//   scripts/wine-run build/windows/gui_declarative_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter='*DISABLED_Bench*'

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/containers/gridlayout.h"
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

struct Hundred {
    std::string F0;
    std::string F1;
    std::string F2;
    std::string F3;
    std::string F4;
    std::string F5;
    std::string F6;
    std::string F7;
    std::string F8;
    std::string F9;
    std::string F10;
    std::string F11;
    std::string F12;
    std::string F13;
    std::string F14;
    std::string F15;
    std::string F16;
    std::string F17;
    std::string F18;
    std::string F19;
    std::string F20;
    std::string F21;
    std::string F22;
    std::string F23;
    std::string F24;
    std::string F25;
    std::string F26;
    std::string F27;
    std::string F28;
    std::string F29;
    std::string F30;
    std::string F31;
    std::string F32;
    std::string F33;
    std::string F34;
    std::string F35;
    std::string F36;
    std::string F37;
    std::string F38;
    std::string F39;
    std::string F40;
    std::string F41;
    std::string F42;
    std::string F43;
    std::string F44;
    std::string F45;
    std::string F46;
    std::string F47;
    std::string F48;
    std::string F49;
    std::string F50;
    std::string F51;
    std::string F52;
    std::string F53;
    std::string F54;
    std::string F55;
    std::string F56;
    std::string F57;
    std::string F58;
    std::string F59;
    std::string F60;
    std::string F61;
    std::string F62;
    std::string F63;
    std::string F64;
    std::string F65;
    std::string F66;
    std::string F67;
    std::string F68;
    std::string F69;
    std::string F70;
    std::string F71;
    std::string F72;
    std::string F73;
    std::string F74;
    std::string F75;
    std::string F76;
    std::string F77;
    std::string F78;
    std::string F79;
    std::string F80;
    std::string F81;
    std::string F82;
    std::string F83;
    std::string F84;
    std::string F85;
    std::string F86;
    std::string F87;
    std::string F88;
    std::string F89;
    std::string F90;
    std::string F91;
    std::string F92;
    std::string F93;
    std::string F94;
    std::string F95;
    std::string F96;
    std::string F97;
    std::string F98;
    std::string F99;

    static constexpr auto Fields() {
        return std::tuple{data::Field("F0", &Hundred::F0),   data::Field("F1", &Hundred::F1),
                          data::Field("F2", &Hundred::F2),   data::Field("F3", &Hundred::F3),
                          data::Field("F4", &Hundred::F4),   data::Field("F5", &Hundred::F5),
                          data::Field("F6", &Hundred::F6),   data::Field("F7", &Hundred::F7),
                          data::Field("F8", &Hundred::F8),   data::Field("F9", &Hundred::F9),
                          data::Field("F10", &Hundred::F10), data::Field("F11", &Hundred::F11),
                          data::Field("F12", &Hundred::F12), data::Field("F13", &Hundred::F13),
                          data::Field("F14", &Hundred::F14), data::Field("F15", &Hundred::F15),
                          data::Field("F16", &Hundred::F16), data::Field("F17", &Hundred::F17),
                          data::Field("F18", &Hundred::F18), data::Field("F19", &Hundred::F19),
                          data::Field("F20", &Hundred::F20), data::Field("F21", &Hundred::F21),
                          data::Field("F22", &Hundred::F22), data::Field("F23", &Hundred::F23),
                          data::Field("F24", &Hundred::F24), data::Field("F25", &Hundred::F25),
                          data::Field("F26", &Hundred::F26), data::Field("F27", &Hundred::F27),
                          data::Field("F28", &Hundred::F28), data::Field("F29", &Hundred::F29),
                          data::Field("F30", &Hundred::F30), data::Field("F31", &Hundred::F31),
                          data::Field("F32", &Hundred::F32), data::Field("F33", &Hundred::F33),
                          data::Field("F34", &Hundred::F34), data::Field("F35", &Hundred::F35),
                          data::Field("F36", &Hundred::F36), data::Field("F37", &Hundred::F37),
                          data::Field("F38", &Hundred::F38), data::Field("F39", &Hundred::F39),
                          data::Field("F40", &Hundred::F40), data::Field("F41", &Hundred::F41),
                          data::Field("F42", &Hundred::F42), data::Field("F43", &Hundred::F43),
                          data::Field("F44", &Hundred::F44), data::Field("F45", &Hundred::F45),
                          data::Field("F46", &Hundred::F46), data::Field("F47", &Hundred::F47),
                          data::Field("F48", &Hundred::F48), data::Field("F49", &Hundred::F49),
                          data::Field("F50", &Hundred::F50), data::Field("F51", &Hundred::F51),
                          data::Field("F52", &Hundred::F52), data::Field("F53", &Hundred::F53),
                          data::Field("F54", &Hundred::F54), data::Field("F55", &Hundred::F55),
                          data::Field("F56", &Hundred::F56), data::Field("F57", &Hundred::F57),
                          data::Field("F58", &Hundred::F58), data::Field("F59", &Hundred::F59),
                          data::Field("F60", &Hundred::F60), data::Field("F61", &Hundred::F61),
                          data::Field("F62", &Hundred::F62), data::Field("F63", &Hundred::F63),
                          data::Field("F64", &Hundred::F64), data::Field("F65", &Hundred::F65),
                          data::Field("F66", &Hundred::F66), data::Field("F67", &Hundred::F67),
                          data::Field("F68", &Hundred::F68), data::Field("F69", &Hundred::F69),
                          data::Field("F70", &Hundred::F70), data::Field("F71", &Hundred::F71),
                          data::Field("F72", &Hundred::F72), data::Field("F73", &Hundred::F73),
                          data::Field("F74", &Hundred::F74), data::Field("F75", &Hundred::F75),
                          data::Field("F76", &Hundred::F76), data::Field("F77", &Hundred::F77),
                          data::Field("F78", &Hundred::F78), data::Field("F79", &Hundred::F79),
                          data::Field("F80", &Hundred::F80), data::Field("F81", &Hundred::F81),
                          data::Field("F82", &Hundred::F82), data::Field("F83", &Hundred::F83),
                          data::Field("F84", &Hundred::F84), data::Field("F85", &Hundred::F85),
                          data::Field("F86", &Hundred::F86), data::Field("F87", &Hundred::F87),
                          data::Field("F88", &Hundred::F88), data::Field("F89", &Hundred::F89),
                          data::Field("F90", &Hundred::F90), data::Field("F91", &Hundred::F91),
                          data::Field("F92", &Hundred::F92), data::Field("F93", &Hundred::F93),
                          data::Field("F94", &Hundred::F94), data::Field("F95", &Hundred::F95),
                          data::Field("F96", &Hundred::F96), data::Field("F97", &Hundred::F97),
                          data::Field("F98", &Hundred::F98), data::Field("F99", &Hundred::F99)};
    }
};

constexpr int kFields = 100;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The dialog from its description.
void BuildDescribed(Hundred& record) {
    std::vector<Widget> children;
    for (int i = 0; i < kFields; ++i) {
        children.push_back(Label{.Text = "Field " + std::to_string(i)});
        children.push_back(LineEdit{.Text = Bind("F" + std::to_string(i))});
    }
    auto dlg = Dialog{.DataBinder = {.DataSource = &record},
                      .Layout = Grid{.Columns = 2},
                      .Children = std::move(children)}
                   .Create(nullptr);
    ASSERT_TRUE(dlg) << dlg.error().Text();
    (*dlg)->Dispose();
}

// The same dialog made with the toolkit's calls.
void BuildByHand(Hundred& record) {
    auto made = gui::newDialogWithStyle(nullptr, WS_THICKFRAME);
    ASSERT_TRUE(made);
    gui::Dialog& dlg = **made;
    dlg.ClientComposite()->SetSuspended(true);
    auto grid = gui::GridLayout::NewGridLayout();
    gui::GridLayout* layout = grid.get();
    ASSERT_TRUE(grid->SetMargins({9, 9, 9, 9}));
    ASSERT_TRUE(grid->SetSpacing(6));
    ASSERT_TRUE(dlg.SetLayout(std::move(grid)));
    for (int i = 0; i < kFields; ++i) {
        auto* label = *gui::Label::NewWithStyle(*dlg.ClientComposite(), 0);
        ASSERT_TRUE(label->SetText("Field " + std::to_string(i)));
        ASSERT_TRUE(layout->SetRange(label, {0, i, 1, 1}));
        auto* edit = *gui::LineEdit::New(*dlg.ClientComposite());
        ASSERT_TRUE(edit->Property("Text")->SetSource("F" + std::to_string(i)));
        ASSERT_TRUE(layout->SetRange(edit, {1, i, 1, 1}));
    }
    auto binder = gui::DataBinder::New();
    ASSERT_TRUE(binder->SetDataSource(&record));
    dlg.SetDataBinder(binder);
    ASSERT_TRUE(binder->Reset());
    dlg.ClientComposite()->SetSuspended(false);
    ASSERT_TRUE(dlg.SetBoundsPixels(dlg.BoundsPixels()));
    dlg.Dispose();
}

class BuilderBench : public gui::testing::GuiTest {};

TEST_F(BuilderBench, DISABLED_BenchDescribedAgainstHandBuiltDialog) {
    Hundred record;
    for (int i = 0; i < kFields; ++i)
        data::VisitField(record, "F" + std::to_string(i), [&](std::string_view, std::string& f) {
            f = "value " + std::to_string(i);
        });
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
