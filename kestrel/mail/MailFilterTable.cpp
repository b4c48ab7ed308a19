/*
 * Shows one mail account's filters, either its views or its actions, as a table in a dialog and
 * writes every edit back to the account. RunMailFilterTableDialog picks the list, has the model
 * count and sort it, then builds the window around a MailFilterTable and runs it. The table edits
 * the model's shown list, and each accepted edit, insert, delete or swap ends in Changed, which
 * stores the filters before telling the owner through the services. Those services are callbacks
 * that tie the table to a mail screen without the table knowing it. The account's mailMutex guards
 * the stored filters and the account name.
 */
#include "kestrel/mail/MailFilterTable.h"

#include <mutex>
#include <utility>

#include "data/Log.h"
#include "data/Must.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/container.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/mail/MailFilterDialog.h"
#include "kestrel/mail/MailProviderTable.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/MailFilterEditor.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace {

constexpr gui::Size kFilterListMinSize{500, 300};
constexpr gui::Size kFilterTableMinSize{200, 100};

// The filter list as a described widget, so the dialog is one description.
struct MailFilterTableDescription {
    // Set area and account before building: Create dereferences both. The assignTo target is
    // filled only after the table was made, so it keeps its old value on failure.
    gui::decl::WindowFields Window{
        .MinSize = {kFilterTableMinSize.Width, kFilterTableMinSize.Height}};
    gui::decl::WidgetFields Place;
    const AreaContext* area = nullptr;
    std::shared_ptr<MailFilterTableModel> model;
    mail::MailProvider* account = nullptr;
    MailFilterListServices services;
    MailFilterTable** assignTo = nullptr;

    static constexpr auto Fields() {
        using T = MailFilterTableDescription;
        return std::tuple{data::Embed(&T::Window), data::Embed(&T::Place)};
    }
    data::Status Create(gui::decl::Builder& b) const {
        auto made = MailFilterTable::New(*b.Parent(), *area, model, *account, services);
        if (!made) return data::Fail(made.error());
        b.Assign(assignTo, *made);
        return b.InitWidget(*this, **made);
    }
};

}  // namespace

// ---- MailFilterTableModel ----

mail::MailFilter* MailFilterTableModel::FilterAt(int row) const {
    // A negative row means no row and gives null. Any other row must be below the number of shown
    // filters, since the upper end isn't checked here.
    return row < 0 ? nullptr : shown_[static_cast<std::size_t>(row)];
}

data::Value MailFilterTableModel::Value(int row, int col) const {
    const mail::MailFilter* filter = FilterAt(row);
    if (!filter) return {};
    return mail::MailFilterCell(*filter, isView_, col);
}

gui::PropertyValue MailFilterTableModel::Image(int row) const {
    const mail::MailFilter* filter = FilterAt(row);
    if (!filter) return {};
    return ResourceIconValue(mail::MailFilterRowIcon(*filter));
}

// The sort is handed to the count as a callback because it needs the counting's outcome in place,
// and the views hear of new rows only after CountMailFilters returns.
void MailFilterTableModel::ResetRows(data::Throttle& throttle) {
    mail::CountMailFilters(shown_.Load(), throttle, [this] { mail::SortMailFilters(shown_); });
    PublishRowsReset();
}

// ---- MailFilterTable ----

data::Result<MailFilterTable*> MailFilterTable::New(gui::ContainerBase& parent,
                                                    const AreaContext& area,
                                                    std::shared_ptr<MailFilterTableModel> model,
                                                    mail::MailProvider& account,
                                                    MailFilterListServices services) {
    return gui::New<MailFilterTable>(parent, area, std::move(model), account, std::move(services));
}

// Keeps plain pointers to the area and the account, so both must outlive the table.
data::Status MailFilterTable::Create(gui::ContainerBase& parent, const AreaContext& area,
                                     std::shared_ptr<MailFilterTableModel> model,
                                     mail::MailProvider& account, MailFilterListServices services) {
    area_ = &area;
    model_ = std::move(model);
    account_ = &account;
    services_ = std::move(services);
    // Column order matters: Value passes the column number straight to MailFilterCell, so moving a
    // column here means changing the cells there too.
    if (auto made =
            CreateTable(parent, "MailFilterTableView", model_,
                        std::vector<ColumnSpec>{{.name = "Filter", .width = 50},
                                                {.name = "Description", .width = 200},
                                                {.name = "Mails", .width = 50, .right = true},
                                                {.name = "IF", .width = 200},
                                                {.name = "THEN", .width = 200}},
                        area.asker);
        !made)
        return made;
    // Attached only once the table exists; from then on each change of the current row shows that
    // filter's folder.
    CurrentIndexChanged().Attach([this] { ShowFolder(); });
    return SetMinMaxSize(kFilterTableMinSize, {});
}

std::vector<ContextMenuEntry> MailFilterTable::MenuEntries() {
    // Edit, Insert and Delete: the filters keep the order they were given.
    std::vector<ContextMenuEntry> entries = RecordListTable::MenuEntries();
    // Keeps the first three entries, so this relies on RecordListTable listing Edit, Insert and
    // Delete first.
    entries.resize(3);
    return entries;
}

// Logs a failure here, so callers need only test for DlgCmdOK and treat an error like a cancel.
data::Result<int> MailFilterTable::RunEditor(mail::MailFilter& filter) {
    auto result = RunMailFilterDialog(*area_, filter, model_->IsView(), services_.refill);
    if (!result) data::Log("RunMailFilterDialog", "ERROR =", result.error());
    return result;
}

// The lock covers only StoreInto and is released before the callback runs. A failed store is
// logged and the callback still follows; it comes second because it may save the account that
// StoreInto has just updated.
void MailFilterTable::Changed() {
    if (auto* filters = dynamic_cast<mail::MailFilters*>(account_->filters)) {
        std::lock_guard lock(account_->mailMutex);
        if (auto stored = filters->StoreInto(*account_); !stored)
            data::Log("MailFilters", "ERROR =", stored.error());
    }
    if (services_.changed) services_.changed(*account_);
}

void MailFilterTable::EditAt(int row) {
    mail::MailFilter* filter = model_->FilterAt(row);
    if (!filter) return;
    auto result = RunEditor(*filter);
    if (result && *result == gui::DlgCmdOK) Changed();
}

// Starts from the record in fromMail_ when InsertFromMail has set one, otherwise from an empty
// record. On cancel or error the unique_ptr drops the new filter and the list is untouched.
bool MailFilterTable::AppendNew() {
    // The new filter is edited on its own until OK: only then does the engine see it.
    auto fresh =
        std::make_unique<mail::MailFilter>(*account_, fromMail_.value_or(mail::MailFilterRecord{}));
    auto result = RunEditor(*fresh);
    if (!result || *result != gui::DlgCmdOK) return false;
    model_->Shown().Append(std::move(fresh));
    Changed();
    return true;
}

std::string MailFilterTable::DeleteQuestion(int row) const {
    const mail::MailFilter* filter = model_->FilterAt(row);
    return filter ? mail::MailFilterDeleteQuestion(*filter) : std::string();
}

void MailFilterTable::EraseAt(int row) {
    // The record and a view's folder stay: walks that hold the filter keep it alive.
    (void)model_->Shown().Remove(static_cast<std::size_t>(row));
    Changed();
}

void MailFilterTable::SwapAt(int row, int other) {
    (void)model_->Shown().Swap(static_cast<std::size_t>(row), static_cast<std::size_t>(other));
    Changed();
}

// Stays on the same row number unless that is now past the end: with 4 records, row 4 gives 3 and
// row 1 stays 1. With no records it gives -1, which FilterAt answers with null.
int MailFilterTable::CurrentAfterDelete(int row) const {
    return std::min(row, RecordCount() - 1);
}

void MailFilterTable::InsertFromMail(const mail::Mail& mail) {
    area_->asker.Note(mail::MailFilterFromMailNote(model_->IsView()));
    // Set only for the length of InsertRecord; without the reset below, a later plain insert would
    // start from this mail again.
    fromMail_ = mail::MailFilterFromMail(mail, model_->IsView());
    InsertRecord();
    fromMail_.reset();
}

void MailFilterTable::ShowFolder() {
    mail::MailFilter* filter = model_->FilterAt(CurrentIndex());
    // Leaves before MailFilterFolder is called, so no folder is made when nobody would show it.
    if (!filter || !services_.showFolder) return;
    // MailFilterFolder may create the folder, so the count is taken first: 7 before and 8 after
    // tells showFolder that the folder is new.
    const int before = account_->TopMap().MapCount();
    mail::MailMap* folder = mail::MailFilterFolder(*filter, model_->IsView());
    if (folder) services_.showFolder(*folder, account_->TopMap().MapCount() != before);
}

// ---- opening ----

data::Result<int> RunMailFilterTableDialog(
    const AreaContext& area, mail::MailProvider& account, bool isView, const mail::MailRef& example,
    MailFilterListServices services, std::function<void(gui::Dialog&, MailFilterTable&)> started) {
    // The cast gives null both for a missing filters object and for one of another type; either
    // way the call fails before a window is built.
    auto* filters = dynamic_cast<mail::MailFilters*>(account.filters);
    if (!filters) return data::Fail("the account has no filters: mail is not started");
    auto model =
        std::make_shared<MailFilterTableModel>(isView ? filters->views : filters->actions, isView);
    {
        // One count a filter, in parallel; the window opens once the last has reported.
        data::Throttle throttle(data::Throttle::EffectiveMax(0, data::Throttle::Processors()));
        model->ResetRows(throttle);
    }
    std::string name;
    {
        // Copies the name and lets go of the mutex before the dialog runs, since Changed takes the
        // same mutex while the dialog is open.
        std::lock_guard lock(account.mailMutex);
        name = account.Name;
    }
    // Filled in while the dialog is built. The Close handler therefore captures dialog by
    // reference, as it is still null when the description is written.
    gui::Dialog* dialog = nullptr;
    MailFilterTable* table = nullptr;
    gui::PushButton* close = nullptr;
    const gui::decl::Dialog description{
        .Window = {.Font = ProgramFont(area.settings),
                   .MinSize = {kFilterListMinSize.Width, kFilterListMinSize.Height},
                   .Name = "MailFilterTableDialog"},
        .Layout = gui::decl::VBox{},
        .Children = {MailFilterTableDescription{.area = &area,
                                                .model = model,
                                                .account = &account,
                                                .services = std::move(services),
                                                .assignTo = &table},
                     // "Close" at the bottom right; Escape presses it.
                     DialogButtonRow(
                         {DialogButton(&close, "Close", [&dialog] { dialog->Cancel(); })})},
        .Icon = ProgramIcon(),
        .Title = mail::MailFilterListTitle(isView, name),
        .AssignTo = &dialog,
        .CancelButton = &close};
    auto made = BuildDialog(description, [&] {
        // As small as it may be until its placement is restored.
        data::Must(dialog->SetWidth(kFilterListMinSize.Width));
        data::Must(dialog->SetHeight(kFilterListMinSize.Height));
        // Here dialog and table are already assigned and can be captured by value. The started
        // callback runs before the example mail is inserted, because inserting opens an editor.
        dialog->Starting().Attach([dialog, table, example, started = std::move(started)] {
            if (started) started(*dialog, *table);
            if (example) table->InsertFromMail(*example);
        });
    });
    if (!made) return std::unexpected(made.error());
    return (*made)->Run();
}

// The callbacks hold the screen weakly, so they neither keep it alive nor touch it once it is
// gone. The gui and settings are held by reference and must outlive the returned services.
MailFilterListServices ScreenMailFilterServices(MailScreen& screen) {
    MailFilterListServices services;
    services.showFolder = [weak = screen.weak_from_this()](mail::MailMap& folder, bool made) {
        auto alive = weak.lock();
        if (!alive) return;
        MailTreeModel& tree = alive->TreeModel();
        // A folder made for the row joins the tree before it is chosen there.
        if (made && folder.provider) tree.ResetBelow(&folder.provider->TopMap());
        (void)alive->Tree().SetCurrentItem(tree.ItemOf(&folder));
    };
    // After a run: the tree's counts and the list as the server holds them.
    services.refill = [&gui = screen.Area().gui, weak = screen.weak_from_this()] {
        // Posted to the gui rather than run in place, so the caller of refill doesn't touch the
        // tree or the list itself.
        gui.PostTo("MailFilters.Refill", weak, [](MailScreen& shown) {
            shown.ShowTreeBelow(nullptr);
            shown.ResetRows();
        });
    };
    services.changed = [&settings = screen.Area().settings](mail::MailProvider& account) {
        StoreMailAccountsInSettings(account.model, settings);
    };
    return services;
}

}  // namespace kestrel
