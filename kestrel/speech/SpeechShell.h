#pragma once
// What the Speak menu and the speech monitor take from the program's shell, which stands above
// this library: its hand-over to the GUI thread, its icons by name, the look of its dialogs and
// its help viewer. Each may be left empty: nothing is posted, no icons, the toolkit's look, no
// help.

#include <functional>
#include <memory>
#include <string_view>

#include "data/Lists.h"
#include "gui/core/form.h"
#include "gui/graphics/image.h"
#include "kestrel/speech/ProgramSpeechHost.h"

namespace kestrel {

struct SpeechShell {
    // GUA: runs the action on the GUI thread, inline when called there.
    GuiPoster post;
    // ResourceIcon: a resource icon by name, null when its file is missing.
    std::function<std::shared_ptr<gui::Image>(std::string_view name)> icon;
    // Gives a dialog the program's window icon and the font of the settings record.
    std::function<void(gui::FormBase& dialog)> dressDialog;
    // ShowHelp: the modal help viewer over the topics.
    std::function<void(const data::Strings& topics)> showHelp;
};

}  // namespace kestrel
