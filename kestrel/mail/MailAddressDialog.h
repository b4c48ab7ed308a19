#pragma once
// The address editor: every contact of a mail's header in one table with its usage word, Insert,
// Edit and Delete in its context menu and on its keys, "From" and "To" buttons that open the
// contact finder, and OK, which writes the header back only when it has a sender and a recipient.
// The rules are the MailAddressEditor's. GUI thread only.

#include <functional>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "kestrel/mail/MailContactFinderDialog.h"
#include "kestrel/mail/core/MailContact.h"

namespace kestrel {

// Runs the editor over a copy of `who`, owned by the current form: gui::DlgCmdOK after OK, when
// the copy was written into `who`; another value otherwise, `who` untouched. With `readonly` OK is
// disabled (a contact edited in the contact dialog keeps its edits all the same). An error only
// when the dialog could not be built, and then nothing was shown. `started` (for tests) runs once
// the dialog runs. Its questions, notes and dialogs take the services of `area`.
data::Result<int> RunMailAddressDialog(const AreaContext& area, mail::MailWho& who, bool readonly,
                                       const MailContactLinks& links,
                                       const std::function<void(gui::Dialog&)>& started = {});

}  // namespace kestrel
