#pragma once
// The descriptions the program's dialogs share (gui::decl): the program's font and icon, and the
// bottom row of a dialog with its " help" button, a gap and the dialog's own buttons. GUI thread.

#include <string>
#include <vector>

#include "gui/declarative/builder.h"
#include "gui/declarative/property.h"

namespace kestrel {

// The settings' font as a description; none (the toolkit's font) when it names no family or size.
gui::decl::Font ProgramFont();
// The program's window icon; none where the executable carries none (the tests).
gui::decl::Property ProgramIcon();

// The button row of a dialog: a " help" button that shows the topics, a gap that takes the free
// width, then `buttons`.
gui::decl::Widget HelpRow(std::vector<std::string> topics, std::vector<gui::decl::Widget> buttons);

// The context menu of a view without commands: one entry, "No actions", that does nothing.
std::vector<gui::decl::MenuItem> NoMenuItems();

}  // namespace kestrel
