// "Sound".

#include "kestrel/speech/SettingsSoundGroup.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/controls/combobox.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/speech/SpeechServices.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// A sound chooser's new choice is played, only while the program runs.
void PreviewSound(Assist& speech, std::string_view soundID) {
    if (PsMain() != ProgramState::Running) return;
    speech.SoundAssist(soundID);
}

// Makes a label and a chooser for each cue and, below them, the button that selects the folder.
// The sound IDs are read once, here, so choosers already made keep the list they were given.
decl::Widget SoundGroup(const AreaContext& area, SpeechServices& speech) {
    std::vector<std::string> ids = speech.SoundFileIDs();
    // Without any sound the choosers still offer one entry, the empty ID.
    if (ids.empty()) ids.push_back("");
    struct Choice {
        const char *label, *field;
    };
    // The label is shown to the user; the field is the name passed to the binder of the sound
    // settings, as "MessageReceived" for "Message received".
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
        // The handler shares ownership of the slot that AssignTo fills, so the slot outlives this
        // loop. It also keeps its own copy of the IDs, since the local list is gone by the time a
        // choice is made.
        rows.push_back(
            decl::ComboBox{.AssignTo = built.get(),
                           .Model = gui::ModelSource(ids),
                           .OnCurrentIndexChanged =
                               [built, ids, &cues = area.speech] {
                                   // A change that arrives before the slot is filled counts as
                                   // index -1 and plays nothing. With six IDs, indexes 0 to 5 pass
                                   // the check below.
                                   const int index = *built ? (*built)->CurrentIndex() : -1;
                                   if (index >= 0 && index < static_cast<int>(ids.size()))
                                       PreviewSound(cues, ids[index]);
                               },
                           .Value = decl::Bind(choice.field)});
    }
    rows.push_back(decl::Label{.Text = "Directory"});
    rows.push_back(decl::PushButton{.OnClicked = [&speech] { speech.SelectSoundDirectory(); },
                                    .Text = "Select"});
    return SettingsGroup({.title = "Sound",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&area.settings.Sound),
                          .rows = std::move(rows)});
}

}  // namespace

std::shared_ptr<SettingsGroups> SoundSettingsGroup(const AreaContext& area,
                                                   SpeechServices& speech) {
    // The group is made when the callback runs, not here, so each call reads the sound IDs afresh.
    // Both arguments are held by reference.
    return std::make_shared<PlainSettingsGroups>(
        [&area, &speech] { return std::vector<decl::Widget>{SoundGroup(area, speech)}; });
}

}  // namespace kestrel
