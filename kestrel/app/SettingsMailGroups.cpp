// "Email providers" and "Email options".

#include <memory>
#include <string>
#include <vector>

#include "gui/declarative/itemviews.h"
#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsProgram.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// One mail account as the stand-in list shows it: its own address.
struct MailAccountRow {
    std::string email;
    static constexpr auto Fields() {
        return std::tuple{data::Field("email", &MailAccountRow::email)};
    }
};

// Until the mail screens provide their account list: the accounts' addresses as they were when
// the page was built, without commands.
decl::Widget MailAccountAddresses() {
    auto rows = std::make_shared<std::vector<MailAccountRow>>();
    const JsonNode& providers = kestrelSettings().Mail.Providers;
    for (const JsonNode& provider : providers.Items()) {
        const JsonNode* myself = provider.Find("Myself");
        const JsonNode* email = myself ? myself->Find("Email") : nullptr;
        rows->push_back({email ? std::string(email->AsString()) : std::string()});
    }
    return decl::TableView{
        .Window = {.MinSize = {200, 100}, .Name = "MailProviderTableView"},
        .Columns = {decl::TableViewColumn{
            .Name = "email", .DataMember = "email", .Title = "email", .Width = 200}},
        .ColumnsOrderable = false,
        .Model = rows};
}

}  // namespace

decl::Widget EmailProvidersGroup() {
    return SettingsGroup({.title = "Email providers",
                          .maxSize = {800, 600},
                          .minSize = {400, 200},
                          .vertical = true,
                          .rows = {MailAccountAddresses()}});
}

decl::Widget EmailOptionsGroup() {
    struct Option {
        const char *label, *field, *tip;
    };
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
    for (const Option& option : options)
        AddCheckRow(rows, option.label, option.field, option.tip, TipOn::Label);
    return SettingsGroup({.title = "Email options",
                          .maxSize = kNarrowGroupMax,
                          .minSize = kNarrowGroupMin,
                          .binder = SectionBinder(&kestrelSettings().Mail),
                          .rows = std::move(rows)});
}

}  // namespace kestrel
