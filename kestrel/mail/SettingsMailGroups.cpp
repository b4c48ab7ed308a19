// "Email providers" and "Email options".

#include "kestrel/mail/SettingsMailGroups.h"

#include <utility>
#include <vector>

#include "gui/declarative/widgets.h"
#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/MailProviderTable.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The table may grow from 400 by 200 up to 800 by 600. A null engine is passed on as it is, and
// the table then edits the accounts in the settings.
decl::Widget EmailProvidersGroup(const AreaContext& area, mail::MailModel* engine) {
    return SettingsGroup({.title = "Email providers",
                          .maxSize = {800, 600},
                          .minSize = {400, 200},
                          .vertical = true,
                          .rows = {ProgramMailProviderTableView(area, engine)}});
}

decl::Widget EmailOptionsGroup(KestrelSettings& settings) {
    // The label and the tip are shown to the user; the field names the setting the row belongs to
    // and has to match its name in the mail section.
    struct Option {
        const char *label, *field, *tip;
    };
    // The rows appear in this order. A new option needs a line here and a field of that name in
    // the mail settings.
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
    // The rows carry only field names; the binder given to the group below ties them to the mail
    // settings. The tip is put on the label.
    for (const Option& option : options)
        AddCheckRow(rows, option.label, option.field, option.tip, TipOn::Label);
    return SettingsGroup({.title = "Email options",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&settings.Mail),
                          .rows = std::move(rows)});
}

}  // namespace

std::shared_ptr<SettingsGroups> MailSettingsGroups(const AreaContext& area,
                                                   mail::MailModel* engine) {
    // The widgets are built when the groups are asked for, not here. The lambda keeps a reference
    // to the area and the bare engine pointer, so neither may be a temporary.
    return std::make_shared<PlainSettingsGroups>([&area, engine] {
        return std::vector<decl::Widget>{EmailProvidersGroup(area, engine),
                                         EmailOptionsGroup(area.settings)};
    });
}

}  // namespace kestrel
