#pragma once
// The "Note" dialog: edits one note of a note book (its title, text and style name), each edit in
// the fonts and colours of the style the style box names, with "Style" opening the style dialog on
// that style. The note changes only on OK, which also keeps the style in the book's list and then
// in the program's. Used by the viewer's callers and by the books' "note on a document". GUI
// thread.

#include <functional>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/viewer/core/NoteBook.h"

namespace kestrel {

class GuiHandOver;

// Runs the dialog modally over the current form; gui::DlgCmdOK after OK, gui::DlgCmdCancel
// otherwise. The styles and the font are the settings record's, and the style dialog's help asks
// through the services' asker; the style box's type-ahead steps go through `gui`. `started` is
// called once the dialog runs.
[[nodiscard]] data::Result<int> RunEditNoteDialog(
    WindowServices services, GuiHandOver& gui, EditDocument& book, EditNote& note,
    const std::function<void(gui::Dialog&)>& started = {});

}  // namespace kestrel
