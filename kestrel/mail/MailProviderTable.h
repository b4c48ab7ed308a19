#pragma once
// The mail account list of the Settings tab's "Email providers" group: one row per account of the
// mail model in its order, its own address and a lock or mail icon. Edit and Insert run the
// account dialog, Delete asks first, Move Up and Move Down swap neighbours; each change publishes
// the model's account list whole (the engine's walks keep the list they started with) and writes
// the settings' account list, which is saved with the rest of the settings. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include "gui/declarative/builder.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/RecordListTable.h"
#include "kestrel/mail/MailProviderDialog.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel {

class KestrelSettings;

// The rows: the model's accounts as they stand now; column 0 the own address.
class MailProviderTableModel : public gui::TableModelBase, public gui::ImageProvider {
  public:
    explicit MailProviderTableModel(mail::MailModel& model) : model_(model) {}

    int RowCount() const override { return static_cast<int>(model_.ProviderList().size()); }
    data::Value Value(int row, int col) const override;
    gui::PropertyValue Image(int row) const override;
    mail::MailModel& Model() const { return model_; }

  private:
    mail::MailModel& model_;
};

// What the table takes of the running program: the dialog's services, and where the account list
// goes after each change (the settings' list; none in tests).
struct MailProviderTableServices {
    MailProviderServices dialog;
    std::function<void(mail::MailModel&)> changed;
    // Runs the dialog on an account; none: the dialog over `dialog` as it stands.
    std::function<data::Result<int>(mail::MailProvider&, const MailProviderServices&)> run;
    // Kept while the table lives (a model of its own).
    std::shared_ptr<void> keep;
};

class MailProviderTable : public RecordListTable {
  public:
    // The table over the model, named "MailProviderTableView".
    // Its dialogs take the services of `area`, which outlives it.
    static data::Result<MailProviderTable*> New(gui::ContainerBase& parent, const AreaContext& area,
                                                mail::MailModel& model,
                                                MailProviderTableServices services);
    data::Status Create(gui::ContainerBase& parent, const AreaContext& area, mail::MailModel& model,
                        MailProviderTableServices services);

    MailProviderTableModel& Accounts() { return *model_; }

  protected:
    int RecordCount() const override { return model_->RowCount(); }
    void EditAt(int row) override;
    bool AppendNew() override;
    std::string DeleteQuestion(int row) const override;
    void EraseAt(int row) override;
    void SwapAt(int row, int other) override;

  private:
    data::Result<int> RunDialog(mail::MailProvider& account);
    void Changed();

    const AreaContext* area_ = nullptr;
    std::shared_ptr<MailProviderTableModel> model_;
    MailProviderTableServices services_;
};

// A new account as Insert makes it: the settings' defaults, an empty own contact and the views
// NEW, TODO and DONE.
mail::MailAccount NewMailAccount();

// Writes the model's accounts into the settings' account list (each copied under its lock).
void StoreMailAccountsInSettings(mail::MailModel& model, KestrelSettings& settings);

// The table over the model as a window description; its dialogs take the services of `area`.
gui::decl::Widget MailProviderTableView(const AreaContext& area, mail::MailModel& model,
                                        MailProviderTableServices services);
// The program's table: over the engine's model, or without one (mail not started) over a model
// of the settings' accounts that the table keeps; the credential key of the settings folder (read
// when a dialog opens), the check through a session of its own, the folders on disk, each change
// into the settings.
// The settings record, the questions and the speech are those of `area`.
gui::decl::Widget ProgramMailProviderTableView(const AreaContext& area, mail::MailModel* engine);

// Runs the account dialog on the account, asking and speaking through `area`.
data::Result<int> RunMailProviderDialog(const AreaContext& area, mail::MailProvider& account,
                                        const MailProviderServices& services);

}  // namespace kestrel
