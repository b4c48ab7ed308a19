// "Run Time Errors": the reports of the faults the program recovered from.

#include <string>
#include <vector>

#include "data/Path.h"
#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/RunTimeError.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The list's entries: one title per stored report, then the empty entry, which is chosen.
std::vector<std::string> RunTimeErrorEntries() {
    // The titles must stay in the order of the stored reports, because the position chosen in the
    // list is later used to find the report. Two reports give entries 0 and 1, and the empty one
    // is 2.
    std::vector<std::string> entries = TitlesOfRunTimeErrors(kestrelSettings());
    // With this entry the list is never empty, so "size - 1" is a valid index even without
    // reports.
    entries.emplace_back();
    return entries;
}

}  // namespace

// Called after the stored reports may have changed: it reads the titles again, replaces the whole
// model and chooses the empty entry.
void SettingsProgramGroups::ShowRunTimeErrorEntries() {
    // The build fills the pointer through AssignTo; until then there is no list to refill.
    if (!builtRunTimeErrors_) return;
    // Taken once, so that the model and the index chosen in it come from the same titles.
    const std::vector<std::string> entries = RunTimeErrorEntries();
    (void)builtRunTimeErrors_->SetModel(gui::ModelSource(entries));
    (void)builtRunTimeErrors_->SetCurrentIndex(static_cast<int>(entries.size()) - 1);
}

// Runs on each change of the list's index, also one made by code. The empty entry has no report
// behind it, so choosing it shows no note.
void SettingsProgramGroups::ShowRunTimeError() {
    // Chosen while the page is built, the list is not yet there: the empty entry is chosen.
    const gui::WeakRef<gui::ComboBox> list =
        builtRunTimeErrors_ ? gui::Weak(*builtRunTimeErrors_) : gui::WeakRef<gui::ComboBox>();
    // The task gets a weak reference to the list and nothing of this object, so it may run after
    // the page is gone and then does nothing. The index is read only inside the inner action: if
    // the choice moves from 0 to 1 before that runs, report 1 is shown.
    services_.spawn([list] {
        GUA([list] {
            gui::ComboBox* shown = list.Get();
            if (!shown) return;
            if (std::optional<std::string> entry =
                    RunTimeErrorAt(kestrelSettings(), shown->CurrentIndex()))
                AskNote(*entry);
        });
    });
}

decl::Widget SettingsProgramGroups::RunTimeErrorsGroup() {
    const std::vector<std::string> entries = RunTimeErrorEntries();
    // Fixed for the life of the page: reports recorded later don't enable the buttons.
    const bool reports = entries.size() > 1;
    // The handlers hold the object weakly and do nothing once it is gone.
    const std::weak_ptr<SettingsProgramGroups> self = weak_from_this();
    return SettingsGroup(
        {.title = "Run Time Errors",
         .maxSize = {800, 100},
         .minSize = {400, 100},
         .rows = {decl::ComboBox{.Place = {.ColumnSpan = 2},
                                 .AssignTo = &builtRunTimeErrors_,
                                 .CurrentIndex = static_cast<int>(entries.size()) - 1,
                                 .Model = gui::ModelSource(entries),
                                 .OnCurrentIndexChanged =
                                     WhileAlive(self, [](auto& g) { g.ShowRunTimeError(); })},
                  decl::Label{.Place = {.StretchFactor = 10}, .Text = " "},
                  decl::PushButton{.Window = {.Enabled = reports},
                                   .OnClicked = WhileAlive(self,
                                                           [](auto& g) {
                                                               // The record is emptied first, because the list is
                                                               // refilled from it; the other way round the old
                                                               // titles would come back.
                                                               ResetRunTimeErrors(
                                                                   kestrelSettings());
                                                               g.ShowRunTimeErrorEntries();
                                                           }),
                                   .Text = "Clear list"},
                  decl::Label{.Place = {.StretchFactor = 10}, .Text = " "},
                  decl::PushButton{.Window = {.Enabled = reports},
                                   .OnClicked = WhileAlive(
                                       self,
                                       [](auto& g) {
                                           // Lives only for this handler, so it serves the
                                           // questions asked during the call.
                                           InstalledAsker asker;
                                           (void)ReportRunTimeErrors(
                                               kestrelSettings(),
                                               data::SplitPath(SettingsFileName()).Folder, asker);
                                           // The result of the report isn't looked at: the list is
                                           // read again from the record either way and shows
                                           // whatever reports are left there.
                                           g.ShowRunTimeErrorEntries();
                                       }),
                                   .Text = "Send error report"}}});
}

}  // namespace kestrel
