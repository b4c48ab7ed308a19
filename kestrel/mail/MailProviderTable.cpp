/*
 * Puts the mail account list on a settings page and carries each change of it into the mail model
 * and on to the settings. The table model reads the account list afresh for each cell, while the
 * table's overrides act on one row and then call the services' `changed` hook. The program's own
 * variant fills that hook with the write into the settings and completes the dialog's services
 * only when a dialog opens. Account fields are read under the account's mailMutex; the lock state
 * comes from IsLocked().
 */
#include "kestrel/mail/MailProviderTable.h"

#include <mutex>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailSettings.h"

namespace kestrel {

namespace {

// The area and the model are held by bare pointers, so both must still live when Create() runs.
// The services sit behind a shared pointer: copies of the description share one set, and Create()
// gives the table a copy of it.
struct MailProviderTableDescription {
    gui::decl::WindowFields Window{.MaxSize = {800, 600}, .MinSize = {200, 100}};
    gui::decl::WidgetFields Place;
    const AreaContext* area = nullptr;
    mail::MailModel* model = nullptr;
    std::shared_ptr<MailProviderTableServices> services;

    static constexpr auto Fields() {
        using T = MailProviderTableDescription;
        return std::tuple{data::Embed(&T::Window), data::Embed(&T::Place)};
    }
    data::Status Create(gui::decl::Builder& b) const {
        auto made = MailProviderTable::New(*b.Parent(), *area, *model, *services);
        if (!made) return data::Fail(made.error());
        return b.InitWidget(*this, **made);
    }
};

}  // namespace

data::Value MailProviderTableModel::Value(int row, int col) const {
    const data::Snapshot<mail::MailProvider> accounts = model_.ProviderList();
    // The row is tested against the same snapshot that is indexed below, so a list that has become
    // shorter since the view asked gives an empty value and no read past its end.
    if (row < 0 || row >= static_cast<int>(accounts.size()) || col != 0) return {};
    mail::MailProvider& account = *accounts[static_cast<std::size_t>(row)];
    std::lock_guard lock(account.mailMutex);
    return account.Myself ? account.Myself->Email : std::string();
}

gui::PropertyValue MailProviderTableModel::Image(int row) const {
    const data::Snapshot<mail::MailProvider> accounts = model_.ProviderList();
    if (row < 0 || row >= static_cast<int>(accounts.size())) return {};
    return ResourceIconValue(accounts[static_cast<std::size_t>(row)]->IsLocked() ? "lock"
                                                                                 : "e-mail");
}

data::Result<MailProviderTable*> MailProviderTable::New(gui::ContainerBase& parent,
                                                        const AreaContext& area,
                                                        mail::MailModel& model,
                                                        MailProviderTableServices services) {
    return gui::New<MailProviderTable>(parent, area, model, std::move(services));
}

data::Status MailProviderTable::Create(gui::ContainerBase& parent, const AreaContext& area,
                                       mail::MailModel& model, MailProviderTableServices services) {
    area_ = &area;
    model_ = std::make_shared<MailProviderTableModel>(model);
    services_ = std::move(services);
    if (auto made =
            CreateTable(parent, "MailProviderTableView", model_, {{"email", 200}}, area.asker);
        !made)
        return made;
    return SetMinMaxSize({200, 100}, {800, 600});
}

data::Result<int> MailProviderTable::RunDialog(mail::MailProvider& account) {
    // A `run` hook takes the place of the dialog call and gets the dialog services as a base to
    // complete; the program uses it to add the key and the check. Without one the dialog runs over
    // those services unchanged.
    auto result = services_.run ? services_.run(account, services_.dialog)
                                : RunMailProviderDialog(*area_, account, services_.dialog);
    if (!result) data::Log("RunMailProviderDialog", "ERROR =", result.error());
    return result;
}

void MailProviderTable::Changed() {
    if (services_.changed) services_.changed(model_->Model());
}

void MailProviderTable::EditAt(int row) {
    mail::MailProvider* account = model_->Model().ProviderList()[static_cast<std::size_t>(row)];
    auto result = RunDialog(*account);
    // A cancel and a failed dialog end alike: neither the model's subscribers nor the settings
    // hear of the account.
    if (!result || *result != gui::DlgCmdOK) return;
    model_->Model().TellAccountEdited(*account);
    Changed();
}

bool MailProviderTable::AppendNew() {
    // The new account is edited on its own until OK: only then does the engine see it.
    mail::MailModel scratch;
    mail::MailProvider& fresh = scratch.AddProvider(NewMailAccount());
    auto result = RunDialog(fresh);
    if (!result || *result != gui::DlgCmdOK) return false;
    // The scratch model ends with this function, so the edited record is copied out of it, under
    // the account's lock, before it goes to the real model.
    mail::MailAccount stored;
    {
        std::lock_guard lock(fresh.mailMutex);
        stored = fresh;
    }
    // The lock state is taken from IsLocked() and overwrites whatever the copied field held.
    stored.Locked = fresh.IsLocked();
    model_->Model().AddProvider(std::move(stored));
    Changed();
    return true;
}

std::string MailProviderTable::DeleteQuestion(int row) const {
    mail::MailProvider* account = model_->Model().ProviderList()[static_cast<std::size_t>(row)];
    std::lock_guard lock(account->mailMutex);
    return "Delete this mail provider: " + account->Name;
}

void MailProviderTable::EraseAt(int row) {
    (void)model_->Model().RemoveProvider(static_cast<std::size_t>(row));
    Changed();
}

void MailProviderTable::SwapAt(int row, int other) {
    (void)model_->Model().SwapProviders(static_cast<std::size_t>(row),
                                        static_cast<std::size_t>(other));
    // The swapped rows are told apart from the selection's repaint.
    model_->PublishRowChanged(row);
    model_->PublishRowChanged(other);
    Changed();
}

mail::MailAccount NewMailAccount() {
    mail::MailAccount account{.BlockSize = 100, .Recent = 72, .CheckInterval = 15};
    account.Expand = true;
    account.Speech = true;
    account.Locked = false;
    account.Myself = std::make_shared<mail::MailContact>();
    // The pointers below point into this vector, so it must stay alive and unchanged until the
    // filters are written. Should the writing fail, the account keeps an empty Views.
    const std::vector<mail::MailFilterRecord> views = mail::DefaultMailViews();
    std::vector<const mail::MailFilterRecord*> pointers;
    for (const mail::MailFilterRecord& view : views)
        pointers.push_back(&view);
    if (auto written = mail::WriteMailFilters(pointers)) account.Views = std::move(*written);
    return account;
}

void StoreMailAccountsInSettings(mail::MailModel& model, KestrelSettings& settings) {
    // The accounts are copied first and written afterwards, so each account's lock is held just
    // for its copy, and none while the settings are locked.
    std::vector<mail::MailAccount> copies;
    for (mail::MailProvider* account : model.ProviderList()) {
        std::lock_guard lock(account->mailMutex);
        copies.push_back(*account);
        copies.back().Locked = account->IsLocked();
    }
    // Gathered only once all copies are in, because a growing vector may move its elements and
    // leave earlier pointers dangling.
    std::vector<const mail::MailAccount*> pointers;
    for (const mail::MailAccount& copy : copies)
        pointers.push_back(&copy);
    auto written = mail::WriteMailAccounts(pointers);
    // After a failed write the settings keep the list they had.
    if (!written) {
        data::Log("StoreMailAccounts", "ERROR =", written.error());
        return;
    }
    settings.Exclusive([&] { settings.Mail.Providers = std::move(*written); });
}

gui::decl::Widget MailProviderTableView(const AreaContext& area, mail::MailModel& model,
                                        MailProviderTableServices services) {
    return MailProviderTableDescription{
        .area = &area,
        .model = &model,
        .services = std::make_shared<MailProviderTableServices>(std::move(services))};
}

gui::decl::Widget ProgramMailProviderTableView(const AreaContext& area, mail::MailModel* engine) {
    KestrelSettings& settings = area.settings;
    MailProviderTableServices services;
    services.dialog.folders = mail::DiskFolderMaker();
    // The hooks hold the settings and the area by reference, so both must outlive the table.
    services.changed = [&settings](mail::MailModel& model) {
        StoreMailAccountsInSettings(model, settings);
    };
    // The key is made on its first need, which is a dialog's opening, not the page's.
    services.run = [&area](mail::MailProvider& account, const MailProviderServices& given) {
        // The key and the check go into a copy made for this one dialog, so the table's own
        // services are left without a key. A key that cannot be loaded ends the call before any
        // dialog is shown, and RunDialog() logs the error.
        MailProviderServices services = given;
        auto key = mail::LoadCredentialKey(data::SplitPath(SettingsFileName()).Folder);
        if (!key) return data::Result<int>(std::unexpected(key.error()));
        services.credentialKey = std::move(*key);
        mail::MailSessionOptions options;
        options.credentialKey = services.credentialKey;
        options.asker = &area.asker;
        options.speech = &area.speech;
        services.check = mail::SessionAccountCheck(std::move(options));
        return RunMailProviderDialog(area, account, services);
    };
    if (engine) return MailProviderTableView(area, *engine, std::move(services));
    auto own = std::make_shared<mail::MailModel>();
    // The stored list is copied out under the settings' lock and parsed after it is released.
    const JsonNode stored = settings.Exclusive([&settings] { return settings.Mail.Providers; });
    if (auto accounts = mail::ReadMailAccounts(stored)) {
        for (mail::MailAccount& account : *accounts)
            own->AddProvider(std::move(account));
    } else {
        data::Log("ReadMailAccounts", "ERROR =", accounts.error());
    }
    // The reference is taken before the pointer is moved away; from then on `keep` holds the model
    // for as long as the services live.
    mail::MailModel& model = *own;
    services.keep = std::move(own);
    return MailProviderTableView(area, model, std::move(services));
}

data::Result<int> RunMailProviderDialog(const AreaContext& area, mail::MailProvider& account,
                                        const MailProviderServices& services) {
    MailProviderDialog dialog(area, account, services);
    return dialog.Run();
}

}  // namespace kestrel
