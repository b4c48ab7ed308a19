// "Email providers" and "Email options".

#include <vector>

#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/mail/MailProviderTable.h"

namespace kestrel {

namespace decl = gui::decl;

// The group only frames the table. It gets no binder, so edits in the table don't pass through a
// SectionBinder as the options below do. The mail engine may be null here and is handed on as it
// is.
decl::Widget EmailProvidersGroup(const SettingsPageServices& services) {
    return SettingsGroup({.title = "Email providers",
                          .maxSize = {800, 600},
                          .minSize = {400, 200},
                          .vertical = true,
                          .rows = {ProgramMailProviderTableView(services.area, services.mail)}});
}

decl::Widget EmailOptionsGroup() {
    struct Option {
        const char *label, *field, *tip;
    };
    // The field is the name of a member of the Mail section, given as a string, so renaming the
    // member means changing it here as well; the compiler won't notice a difference.
    static constexpr Option options[] = {
        {"Enabled", "Enabled", "switch Email functionality ON / OFF"},
        {"Quick view", "QuickView", "use local view of Email text"},
        {"Keep raw MIME data", "SaveMIME",
         "save raw content of email (only for test purposes, default=OFF)"},
        {"Select directory", "SelectDir", "select directory of email when selecting email"},
        {"Open external links", "OpenLinks",
         "open links to external webpages without asking authorisation"},
        {"Text files are MarkDown", "TextIsMD", "See all text files as MarkDown files"},
        {"Local cache", "LocalCache", "Keep local copy of Mails per MailMap"},
        {"PreFetch content", "PreFetch",
         "Automatically download all emails (even when not displayed, max 1Mb per mail)"},
        {"Copy inline images", "FetchImages",
         "Automatically download inline image files that are used in email"},
    };
    std::vector<decl::Widget> rows;
    // The rows appear in the order of the table, with each tip put on the label.
    for (const Option& option : options)
        AddCheckRow(rows, option.label, option.field, option.tip, TipOn::Label);
    // No handler is given: a changed box is written into the record's Mail section and nothing
    // else is told of it from here.
    return SettingsGroup({.title = "Email options",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&kestrelSettings().Mail),
                          .rows = std::move(rows)});
}

}  // namespace kestrel
