#pragma once
// The contact finder: one correspondent picked out of the stored contacts by a type-ahead search
// (the never-written first), or made from the typed text with New, and the usage word it is to be
// filed under. GUI thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"
#include "gui/core/dialog.h"
#include "kestrel/mail/core/MailContact.h"
#include "kestrel/mail/core/MailListRows.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel {

struct AreaContext;

// What the finder and the address editor reach of the running program.
struct MailContactLinks {
    // The stored contacts and the registry; none: an empty list, and New stores nothing.
    mail::MailModel* model = nullptr;
    // The colour labels (may be empty) and the label choices of the contact dialog.
    mail::MailLabelLookup labels;
    std::function<std::vector<std::string>()> labelChoices;
    // The contacts screen lists the stored contacts again after New stored one; may be empty.
    std::function<void()> contactsChanged;
    // The program's clock; empty: data::Now.
    std::function<data::Time()> now;
};

// The label choices of the contact dialog; none without them.
std::vector<std::string> LabelChoices(const MailContactLinks& links);

// Runs the finder, owned by the current form: `name` seeds the search and the entry, `usage` is
// the usage proposed ("From" when blank) and, after OK, the usage chosen; `usages` are the words
// offered. Gives the contact whose text the entry holds after OK, null otherwise (Cancel, or an
// entry that is no contact's text). A finder that cannot open is logged and shown as a warning,
// and gives the error. It notes and hands work to the GUI thread through the services of `area`.
// `started` (for tests) runs once the dialog runs.
data::Result<mail::ContactRef> RunMailContactFinder(
    const AreaContext& area, std::string_view name, std::string& usage,
    std::vector<std::string> usages, const MailContactLinks& links,
    const std::function<void(gui::Dialog&)>& started = {});

}  // namespace kestrel
