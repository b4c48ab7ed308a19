#pragma once
// The contact dialog: a correspondent's name, address, three dates, its marks Protect, Junk and
// Ignore and its colour label, chosen from the label choices or typed. The dialog works on its
// widgets; only "OK" writes them into the contact, all at once and unchecked. GUI thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "kestrel/mail/core/MailContact.h"

namespace kestrel {

struct AreaContext;

// Runs the dialog over the contact, owned by the current form, titled with the usage word ("Edit",
// "New", ...) and "MailContact". `labels` are the label choices ("ID# Title"). Gives
// gui::DlgCmdOK after "OK", gui::DlgCmdCancel after "Cancel", another value when the window was
// closed otherwise; an error only when the dialog could not be built, and then nothing was shown.
// Its label box hands its work to the GUI thread through `area`. `started` (for tests) runs once
// the dialog runs.
data::Result<int> RunMailContactDialog(const AreaContext& area, mail::MailContact& contact,
                                       std::string_view usage, std::vector<std::string> labels,
                                       const std::function<void(gui::Dialog&)>& started = {});

// The dialog as the mail screens run it: true after "OK"; a dialog that could not be built is
// logged and shown as a warning through `area`, and gives its error.
data::Result<bool> EditInMailContactDialog(const AreaContext& area, mail::MailContact& contact,
                                           std::string_view usage, std::vector<std::string> labels);

}  // namespace kestrel
