#pragma once
// The period dialog: edits one accounting period or defines a new one, its ID composed from the
// settings' year, quarter, month and group words, its dates from the books' fiscal calendar or
// picked by hand. GUI thread only.

#include <functional>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "kestrel/books/core/Period.h"

namespace kestrel {

// Runs the dialog, owned by the current form, on a period of books. `isNew`: OK creates the
// period in its books; otherwise OK confirms each change of the edited period. The result is
// the dialog's, gui::DlgCmdOK when accepted and gui::DlgCmdCancel otherwise; an error only when
// the dialog could not be built, and then nothing was shown. `started` (for tests) runs once the
// dialog runs.
data::Result<int> RunPeriodDialog(Period& period, bool isNew,
                                  std::function<void(gui::Dialog&)> started = {});

// The folder tree's new-period command: a new period of the current books in the dialog; a
// dialog that can't be built is a fault of the program.
void NewPeriodOfCurrentBooks();

}  // namespace kestrel
