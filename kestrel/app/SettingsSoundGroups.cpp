// "Sound" and "Units".

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/common/ShortcutTable.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ProgramState.h"

namespace kestrel {

namespace decl = gui::decl;

// Silent in every program state but Running: the choosers call this on each change of index,
// whatever caused it, and this is the one check on the way to SoundAssist.
void PreviewSound(std::string_view soundID) {
    if (PsMain() != ProgramState::Running) return;
    SoundAssist(soundID);
}

decl::Widget SoundGroup(const SettingsPageServices& services) {
    // A reference, not a copy: the binder gets its address, so the choosers work on the live
    // settings record.
    SoundSettings& sound = kestrelSettings().Sound;
    std::vector<std::string> ids = services.speech.SoundFileIDs();
    // With no sound files the model still gets one entry, so that each chooser has an index 0
    // instead of an empty list.
    if (ids.empty()) ids.push_back("");
    struct Choice {
        const char *label, *field;
    };
    // The label is free text, but the field must match the name of a member of the bound record,
    // as in "Message received" for MessageReceived.
    const Choice choices[] = {
        {"Query", "Query"},
        {"Announcement", "Announcement"},
        {"Message received", "MessageReceived"},
        {"Message send", "MessageSend"},
        {"Done", "Done"},
        {"Error", "Error"},
    };
    std::vector<decl::Widget> rows;
    for (const Choice& choice : choices) {
        rows.push_back(decl::Label{.Text = choice.label});
        // The chooser's own choice is played: the binder may write it into the record later.
        auto built = std::make_shared<gui::ComboBox*>(nullptr);
        // AssignTo gets a bare pointer to the slot, so the handler's copy of `built` is what keeps
        // the slot alive after this pass of the loop. `ids` is copied for the same reason: the
        // local list is gone when the user chooses.
        rows.push_back(
            decl::ComboBox{.AssignTo = built.get(),
                           .Model = gui::ModelSource(ids),
                           .OnCurrentIndexChanged =
                               [built, ids] {
                                   // Until the box is assigned, the index counts as -1 and nothing
                                   // plays. With three ids, 0 to 2 pass the check below, while -1
                                   // and 3 do not.
                                   const int index = *built ? (*built)->CurrentIndex() : -1;
                                   if (index >= 0 && index < static_cast<int>(ids.size()))
                                       PreviewSound(ids[index]);
                               },
                           .Value = decl::Bind(choice.field)});
    }
    rows.push_back(decl::Label{.Text = "Directory"});
    // The handler keeps a reference to the speech service, which must therefore outlive the
    // button.
    rows.push_back(decl::PushButton{
        .OnClicked = [&speech = services.speech] { speech.SelectSoundDirectory(); },
        .Text = "Select"});
    return SettingsGroup({.title = "Sound",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&sound),
                          .rows = std::move(rows)});
}

decl::Widget UnitsGroup() {
    std::vector<decl::Widget> rows;
    AddCheckRow(rows, "use Metric system", "Metric");
    AddCheckRow(rows, "use 1 Kb = 1024 bytes", "KB1024");
    AddCheckRow(rows, "use Dollars", "Dollar");
    // This row is bound to no field: its button just calls RunConfigInternational.
    rows.push_back(decl::Label{.Text = "Date and Currency format"});
    rows.push_back(decl::PushButton{.OnClicked = RunConfigInternational, .Text = "set"});
    return SettingsGroup({.title = "Units",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&kestrelSettings().Units),
                          .rows = std::move(rows)});
}

}  // namespace kestrel
