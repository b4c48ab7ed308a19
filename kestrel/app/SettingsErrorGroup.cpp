// "Run Time Errors": the reports of the faults the program recovered from.

#include <string>
#include <vector>

#include "data/Path.h"
#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/RunTimeError.h"

namespace kestrel {

namespace decl = gui::decl;

gui::ComboBox* settingsRTE = nullptr;

namespace {

// The list's entries: one title per stored report, then the empty entry, which is chosen.
std::vector<std::string> RunTimeErrorEntries() {
    std::vector<std::string> entries = TitlesOfRunTimeErrors();
    entries.emplace_back();
    return entries;
}

void ShowRunTimeErrorEntries() {
    if (!settingsRTE) return;
    const std::vector<std::string> entries = RunTimeErrorEntries();
    (void)settingsRTE->SetModel(gui::ModelSource(entries));
    (void)settingsRTE->SetCurrentIndex(static_cast<int>(entries.size()) - 1);
}

void ClearRunTimeErrors() {
    ResetRunTimeErrors();
    ShowRunTimeErrorEntries();
}

void SendRunTimeErrors() {
    (void)ReportRunTimeErrors(data::SplitPath(SettingsFileName()).Folder);
    ShowRunTimeErrorEntries();
}

}  // namespace

void ShowRunTimeError() {
    GUA([] {
        if (!settingsRTE) return;
        if (std::optional<std::string> entry = RunTimeErrorAt(settingsRTE->CurrentIndex()))
            AskNote(*entry);
    });
}

decl::Widget RunTimeErrorsGroup(const SettingsPageServices& services) {
    const std::vector<std::string> entries = RunTimeErrorEntries();
    // Fixed for the life of the page: reports recorded later don't enable the buttons.
    const bool reports = entries.size() > 1;
    return SettingsGroup(
        {.title = "Run Time Errors",
         .maxSize = {800, 100},
         .minSize = {400, 100},
         .rows = {decl::ComboBox{.Place = {.ColumnSpan = 2},
                                 .AssignTo = &settingsRTE,
                                 .CurrentIndex = static_cast<int>(entries.size()) - 1,
                                 .Model = gui::ModelSource(entries),
                                 .OnCurrentIndexChanged =
                                     [spawn = services.spawn] { spawn(ShowRunTimeError); }},
                  decl::Label{.Place = {.StretchFactor = 10}, .Text = " "},
                  decl::PushButton{.Window = {.Enabled = reports},
                                   .OnClicked = ClearRunTimeErrors,
                                   .Text = "Clear list"},
                  decl::Label{.Place = {.StretchFactor = 10}, .Text = " "},
                  decl::PushButton{.Window = {.Enabled = reports},
                                   .OnClicked = SendRunTimeErrors,
                                   .Text = "Send error report"}}});
}

}  // namespace kestrel
