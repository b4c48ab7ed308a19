/*
 * Ties widgets to data purely by name. HundredFields publishes its members as F00 to F99, and
 * BuildBoundFormByHand gives each line edit a source text made from the same pattern, so both
 * sides must agree for an edit to find its field. The builder creates and binds all the widgets
 * first, then makes the binder, points it at the record and resets it. The binder receives the
 * record's address, so the record has to outlive its use by the binder. The first step that fails
 * ends the build and its error is returned.
 */
#pragma once
// A form of 200 widgets built by hand for binding benchmarks: 100 labels and 100 line edits in a
// grid of two columns, each edit bound to one field of a 100-field record.

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "data/Fields.h"
#include "gui/containers/gridlayout.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/core/databinder.h"
#include "gui/core/form.h"

namespace gui::testing {

// The number of members, the entries in Fields() and the loop bound in the builder belong
// together: another field needs a change in all three, and the two-digit names end at F99.
struct HundredFields {
    std::string F00;
    std::string F01;
    std::string F02;
    std::string F03;
    std::string F04;
    std::string F05;
    std::string F06;
    std::string F07;
    std::string F08;
    std::string F09;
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
        // Each entry pairs the name used for look-up with a member pointer. All members have the
        // same type, so an entry with the wrong member would still compile and would show another
        // field's text.
        return std::tuple{
            data::Field("F00", &HundredFields::F00), data::Field("F01", &HundredFields::F01),
            data::Field("F02", &HundredFields::F02), data::Field("F03", &HundredFields::F03),
            data::Field("F04", &HundredFields::F04), data::Field("F05", &HundredFields::F05),
            data::Field("F06", &HundredFields::F06), data::Field("F07", &HundredFields::F07),
            data::Field("F08", &HundredFields::F08), data::Field("F09", &HundredFields::F09),
            data::Field("F10", &HundredFields::F10), data::Field("F11", &HundredFields::F11),
            data::Field("F12", &HundredFields::F12), data::Field("F13", &HundredFields::F13),
            data::Field("F14", &HundredFields::F14), data::Field("F15", &HundredFields::F15),
            data::Field("F16", &HundredFields::F16), data::Field("F17", &HundredFields::F17),
            data::Field("F18", &HundredFields::F18), data::Field("F19", &HundredFields::F19),
            data::Field("F20", &HundredFields::F20), data::Field("F21", &HundredFields::F21),
            data::Field("F22", &HundredFields::F22), data::Field("F23", &HundredFields::F23),
            data::Field("F24", &HundredFields::F24), data::Field("F25", &HundredFields::F25),
            data::Field("F26", &HundredFields::F26), data::Field("F27", &HundredFields::F27),
            data::Field("F28", &HundredFields::F28), data::Field("F29", &HundredFields::F29),
            data::Field("F30", &HundredFields::F30), data::Field("F31", &HundredFields::F31),
            data::Field("F32", &HundredFields::F32), data::Field("F33", &HundredFields::F33),
            data::Field("F34", &HundredFields::F34), data::Field("F35", &HundredFields::F35),
            data::Field("F36", &HundredFields::F36), data::Field("F37", &HundredFields::F37),
            data::Field("F38", &HundredFields::F38), data::Field("F39", &HundredFields::F39),
            data::Field("F40", &HundredFields::F40), data::Field("F41", &HundredFields::F41),
            data::Field("F42", &HundredFields::F42), data::Field("F43", &HundredFields::F43),
            data::Field("F44", &HundredFields::F44), data::Field("F45", &HundredFields::F45),
            data::Field("F46", &HundredFields::F46), data::Field("F47", &HundredFields::F47),
            data::Field("F48", &HundredFields::F48), data::Field("F49", &HundredFields::F49),
            data::Field("F50", &HundredFields::F50), data::Field("F51", &HundredFields::F51),
            data::Field("F52", &HundredFields::F52), data::Field("F53", &HundredFields::F53),
            data::Field("F54", &HundredFields::F54), data::Field("F55", &HundredFields::F55),
            data::Field("F56", &HundredFields::F56), data::Field("F57", &HundredFields::F57),
            data::Field("F58", &HundredFields::F58), data::Field("F59", &HundredFields::F59),
            data::Field("F60", &HundredFields::F60), data::Field("F61", &HundredFields::F61),
            data::Field("F62", &HundredFields::F62), data::Field("F63", &HundredFields::F63),
            data::Field("F64", &HundredFields::F64), data::Field("F65", &HundredFields::F65),
            data::Field("F66", &HundredFields::F66), data::Field("F67", &HundredFields::F67),
            data::Field("F68", &HundredFields::F68), data::Field("F69", &HundredFields::F69),
            data::Field("F70", &HundredFields::F70), data::Field("F71", &HundredFields::F71),
            data::Field("F72", &HundredFields::F72), data::Field("F73", &HundredFields::F73),
            data::Field("F74", &HundredFields::F74), data::Field("F75", &HundredFields::F75),
            data::Field("F76", &HundredFields::F76), data::Field("F77", &HundredFields::F77),
            data::Field("F78", &HundredFields::F78), data::Field("F79", &HundredFields::F79),
            data::Field("F80", &HundredFields::F80), data::Field("F81", &HundredFields::F81),
            data::Field("F82", &HundredFields::F82), data::Field("F83", &HundredFields::F83),
            data::Field("F84", &HundredFields::F84), data::Field("F85", &HundredFields::F85),
            data::Field("F86", &HundredFields::F86), data::Field("F87", &HundredFields::F87),
            data::Field("F88", &HundredFields::F88), data::Field("F89", &HundredFields::F89),
            data::Field("F90", &HundredFields::F90), data::Field("F91", &HundredFields::F91),
            data::Field("F92", &HundredFields::F92), data::Field("F93", &HundredFields::F93),
            data::Field("F94", &HundredFields::F94), data::Field("F95", &HundredFields::F95),
            data::Field("F96", &HundredFields::F96), data::Field("F97", &HundredFields::F97),
            data::Field("F98", &HundredFields::F98), data::Field("F99", &HundredFields::F99)};
    }
};

// Builds the widgets into the form, binds them to the record and resets the binder.
inline data::Status BuildBoundFormByHand(FormBase& form, HundredFields& record,
                                         std::shared_ptr<DataBinder>& binder) {
    auto grid = GridLayout::NewGridLayout();
    // The raw pointer is taken before the move, because grid is empty once SetLayout has received
    // it and the loop still needs the layout to place the widgets.
    GridLayout* layout = grid.get();
    if (auto s = form.SetLayout(std::move(grid)); !s) return s;
    // The form must already have its client composite, since it is dereferenced here and becomes
    // the parent of all the widgets.
    ContainerBase& client = *form.ClientComposite();
    // Suspended until the binder has been reset, so that adding 200 widgets and filling in their
    // texts need not cause a layout pass each time.
    client.SetSuspended(true);
    for (int i = 0; i < 100; ++i) {
        char name[8];
        // Zero padding makes the name match the published one: 7 gives "F07", not "F7". The
        // longest name is three characters and a terminator, which fits the buffer of 8.
        std::snprintf(name, sizeof name, "F%02d", i);
        auto label = Label::New(client);
        if (!label) return data::Fail(label.error());
        if (auto s = (*label)->SetText(name); !s) return s;
        // Column 0, row i, one cell in size. For i = 42 the label "F42" goes to column 0 of row 42
        // and its edit to column 1 of the same row.
        if (auto s = layout->SetRange(*label, {0, i, 1, 1}); !s) return s;
        auto edit = LineEdit::New(client);
        if (!edit) return data::Fail(edit.error());
        // The source is only a path text at this point, as no binder exists yet. Passing a
        // std::string also copies the name out of the buffer, which is gone after this pass of the
        // loop.
        if (auto s = (*edit)->Property("Text")->SetSource(std::string(name)); !s) return s;
        if (auto s = layout->SetRange(*edit, {1, i, 1, 1}); !s) return s;
    }
    // The caller's pointer is replaced here and shares the binder with the form, so the caller can
    // go on to change the record and reset the binder itself.
    binder = DataBinder::New();
    if (auto s = binder->SetDataSource(&record); !s) return s;
    form.SetDataBinder(binder);
    // Reset comes last because it needs both ends in place: the record as data source and the form
    // whose edits are to show the record's values.
    if (auto s = binder->Reset(); !s) return s;
    // Layout resumes only now, with every widget placed and its text set.
    client.SetSuspended(false);
    return {};
}

}  // namespace gui::testing
