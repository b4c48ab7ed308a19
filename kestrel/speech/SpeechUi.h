#pragma once
// The Speak menu and the speech monitor over the program's speech: the menu is built from the
// entries of the speech core, its six switches stay ticked as the speech section of the settings
// record says (CheckSpeechSettings), and the monitor dialog runs modally over the current form.
// GUI thread only.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "data/Error.h"
#include "gui/core/action.h"
#include "gui/core/menu.h"
#include "kestrel/speech/ProgramSpeechHost.h"
#include "kestrel/speech/SpeechShell.h"
#include "kestrel/speech/core/SpeakMenu.h"
#include "kestrel/speech/core/Speech.h"

namespace kestrel {

class SpeechMonitor;

class SpeechUi {
  public:
    // All references outlive this. `startClipboardReader` starts the clipboard reader on a task
    // of its own (nothing when one runs already).
    SpeechUi(Speech& speech, ProgramSpeechHost& host, SpeechShell shell,
             std::function<void()> startClipboardReader);

    // A new Speak menu; its switches replace those of an earlier menu.
    data::Result<gui::MenuPtr> MakeSpeakMenu();
    // Ticks the switches as the settings record says and starts the clipboard reader.
    void CheckSpeechSettings();
    // Shows the speech monitor over the current form and returns when it has closed. `started`
    // (tests) runs once the monitor has started.
    void RunSpeechDialog(const std::function<void(SpeechMonitor&)>& started = {});

    // The action of a menu entry of the latest menu; null for a separator or before a menu.
    const gui::ActionPtr& Action(SpeakCommand command) const;

  private:
    void Choose(const SpeakMenuEntry& entry);
    void ShowChecks();

    Speech& speech_;
    ProgramSpeechHost& host_;
    SpeechShell shell_;
    std::function<void()> startClipboardReader_;
    std::array<gui::ActionPtr, static_cast<std::size_t>(SpeakCommand::Monitor) + 1> actions_;
    std::vector<gui::Subscription> chosen_;  // the menu's handlers, detached when this goes
};

}  // namespace kestrel
