/*
 * Builds the Speak menu from the speech core's table of entries, keeps its ticks in step with the
 * speech settings and opens the modal monitor. A chosen entry calls the speech, opens the monitor,
 * or flips a setting and then runs the settings check, which ticks the menu anew and calls the
 * clipboard reader's starter. The latest menu's actions are kept by command, so the ticks and the
 * lookup by command work on that menu.
 */
#include "kestrel/speech/SpeechUi.h"

#include "data/Log.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/speech/SpeechMonitor.h"

namespace kestrel {
namespace {

// The array of actions has Monitor + 1 places and ShowChecks looks up Separator in it as well, so
// a command numbered above Monitor would index past its end.
std::size_t Slot(SpeakCommand command) {
    return static_cast<std::size_t>(command);
}

// One entry of the menu as a toolkit action.
data::Result<gui::ActionPtr> NewEntryAction(const SpeakMenuEntry& entry, const SpeechShell& shell) {
    if (entry.command == SpeakCommand::Separator) return gui::NewSeparatorAction();
    gui::ActionPtr action = gui::NewAction();
    if (auto s = action->SetText(std::string(entry.text)); !s) return data::Fail(s.error());
    if (!entry.icon.empty() && shell.icon) {
        // A missing icon file leaves the entry without a picture.
        if (auto image = shell.icon(entry.icon)) (void)action->SetImage(std::move(image));
    }
    if (entry.checked) {
        if (auto s = action->SetCheckable(true); !s) return data::Fail(s.error());
    }
    return action;
}

}  // namespace

SpeechUi::SpeechUi(Speech& speech, ProgramSpeechHost& host, SpeechShell shell,
                   std::function<void()> startClipboardReader)
    : speech_(speech),
      host_(host),
      shell_(std::move(shell)),
      startClipboardReader_(std::move(startClipboardReader)) {}

data::Result<gui::MenuPtr> SpeechUi::MakeSpeakMenu() {
    auto menu = gui::NewMenu();
    if (!menu) return data::Fail(menu.error());
    // Collected aside, so a failure part way returns with the earlier menu's actions and handlers
    // still in place.
    decltype(actions_) actions;
    std::vector<gui::Subscription> chosen;
    for (const SpeakMenuEntry& entry : SpeakMenuEntries()) {
        auto action = NewEntryAction(entry, shell_);
        if (!action) return data::Fail(action.error());
        if (entry.command != SpeakCommand::Separator) {
            // The handler holds a reference to the entry, not a copy: the table has to outlive the
            // subscription.
            chosen.push_back((*action)->Triggered().Subscribe([this, &entry] { Choose(entry); }));
            actions[Slot(entry.command)] = *action;
        }
        if (auto s = (*menu)->Actions()->Add(*action); !s) return data::Fail(s.error());
    }
    actions_ = std::move(actions);
    chosen_ = std::move(chosen);
    ShowChecks();
    return std::move(*menu);
}

void SpeechUi::ShowChecks() {
    // One copy serves the whole pass, so the ticks agree with each other.
    const SpeechSettings settings = host_.Settings();
    for (const SpeakMenuEntry& entry : SpeakMenuEntries()) {
        const gui::ActionPtr& action = actions_[Slot(entry.command)];
        // A slot is null until a menu has been made, so a settings check that comes earlier ticks
        // nothing.
        if (entry.checked && action) (void)action->SetChecked(settings.*entry.checked);
    }
}

void SpeechUi::CheckSpeechSettings() {
    if (IsDebugMode()) data::Log("CheckSpeechSettings");
    ShowChecks();
    if (startClipboardReader_) startClipboardReader_();
}

void SpeechUi::Choose(const SpeakMenuEntry& entry) {
    switch (entry.command) {
        case SpeakCommand::Again:
            speech_.SpeakAgain();
            return;
        case SpeakCommand::Break:
            speech_.SpeakBreak();
            return;
        case SpeakCommand::Monitor:
            RunSpeechDialog();
            return;
        default:
            if (!entry.checked) return;
            // The setting flips first, as the check then reads it back for the ticks.
            host_.ToggleSetting(entry.checked);
            CheckSpeechSettings();
    }
}

void SpeechUi::RunSpeechDialog(const std::function<void(SpeechMonitor&)>& started) {
    SpeechMonitor monitor(speech_, host_, shell_, [this] { CheckSpeechSettings(); });
    monitor.Run(started);
}

const gui::ActionPtr& SpeechUi::Action(SpeakCommand command) const {
    return actions_[Slot(command)];
}

}  // namespace kestrel
