// "Run Programs" and "Help".

#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsGroups.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/ShortcutTable.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The table of the settings' program shortcuts with its own commands, named and laid out by
// itself: the group's vertical box takes it as it is.
struct ProgramTable {
    // Create dereferences this unchecked, so it must be set before the table is built;
    // RunProgramsGroup sets it from a reference.
    Asker* asker = nullptr;
    // Run by the builder with the group's box as parent. The new view is not kept here; just a
    // failure to make it is handed on, so that building the page can report it.
    data::Status Create(decl::Builder& b) const {
        KestrelSettings& settings = kestrelSettings();
        auto made = ProgramTableView::New(*b.Parent(), settings.Programs, {settings, *asker});
        if (!made) return std::unexpected(made.error());
        return {};
    }
};

}  // namespace

void SettingsShowHelp(Asker& asker) {
    ShowHelp({kestrelSettings(), asker}, {"settings"});
}

decl::Widget RunProgramsGroup(Asker& asker) {
    return SettingsGroup({.title = "Run Programs",
                          .maxSize = {800, 600},
                          .minSize = {400, 200},
                          .vertical = true,
                          .rows = {ProgramTable{.asker = &asker}}});
}

decl::Widget HelpGroup(Asker& asker) {
    decl::Property icon;
    // Without the image the property stays empty and the button is built with its text alone.
    if (std::shared_ptr<gui::Image> about = ResourceIcon("about")) icon = about;
    return SettingsGroup(
        {.title = "Help",
         .maxSize = {200, 200},
         .minSize = {100, 100},
         .vertical = true,
         .rows = {decl::Label{.Text = "Settings"},
                  decl::PushButton{.Image = std::move(icon),
                                   .OnClicked = [&asker] { SettingsShowHelp(asker); },
                                   .Text = " help"}}});
}

// Both groups hold on to the asker after this returns, one by pointer in its table and one by
// reference in its click handler, so it must live as long as the widgets.
std::vector<decl::Widget> SettingsToolGroups(Asker& asker) {
    return {RunProgramsGroup(asker), HelpGroup(asker)};
}

}  // namespace kestrel
