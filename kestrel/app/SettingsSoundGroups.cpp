// "Sound" and "Units".

#include <utility>
#include <vector>

#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/common/ShortcutTable.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// By then the binder has written the new choice into the record.
constexpr std::chrono::milliseconds kPreviewWait{100};

}  // namespace

void PreviewSound(const SettingsPageServices& services, const std::string* field) {
    if (PsMain() != ProgramState::Running) return;
    services.spawn([field, sleep = services.sleep] {
        sleep(kPreviewWait);
        GUA([field] { SoundAssist(*field); });
    });
}

decl::Widget SoundGroup(const SettingsPageServices& services) {
    SoundSettings& sound = kestrelSettings().Sound;
    std::vector<std::string> ids = services.speech.SoundFileIDs();
    if (ids.empty()) ids.push_back("");
    struct Choice {
        const char *label, *field;
        const std::string* value;
    };
    const Choice choices[] = {
        {"Query", "Query", &sound.Query},
        {"Announcement", "Announcement", &sound.Announcement},
        {"Message received", "MessageReceived", &sound.MessageReceived},
        {"Message send", "MessageSend", &sound.MessageSend},
        {"Done", "Done", &sound.Done},
        {"Error", "Error", &sound.Error},
    };
    std::vector<decl::Widget> rows;
    for (const Choice& choice : choices) {
        rows.push_back(decl::Label{.Text = choice.label});
        rows.push_back(decl::ComboBox{
            .Model = gui::ModelSource(ids),
            .OnCurrentIndexChanged = [services,
                                      value = choice.value] { PreviewSound(services, value); },
            .Value = decl::Bind(choice.field)});
    }
    rows.push_back(decl::Label{.Text = "Directory"});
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
    rows.push_back(decl::Label{.Text = "Date and Currency format"});
    rows.push_back(decl::PushButton{.OnClicked = RunConfigInternational, .Text = "set"});
    return SettingsGroup({.title = "Units",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&kestrelSettings().Units),
                          .rows = std::move(rows)});
}

}  // namespace kestrel
