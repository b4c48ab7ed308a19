#pragma once
// The filter list: the modal window over one account's actions or views, a row per filter with
// its name, description, match count and both halves of its sentence. Edit and Insert run the
// filter editor, Delete asks first; the list is the account's own (published whole on every
// change, so the engine's walks keep the list they started with) and each change is stored into
// the account's settings at once. Opening recounts every filter in parallel and sorts the rows by
// name meanwhile; a current row shows its folder in the mail folder tree; opened from a mail, the
// list starts a new filter from it. GUI thread only, but for the counts.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Error.h"
#include "data/Throttle.h"
#include "gui/core/dialog.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/RecordListTable.h"
#include "kestrel/mail/core/MailFilter.h"

namespace kestrel {

class MailScreen;
struct AreaContext;

// The rows: the filters of the list as it stands now.
class MailFilterTableModel : public gui::TableModelBase, public gui::ImageProvider {
  public:
    MailFilterTableModel(mail::MailRecordList<mail::MailFilter>& shown, bool isView)
        : shown_(shown), isView_(isView) {}

    int RowCount() const override { return static_cast<int>(shown_.size()); }
    data::Value Value(int row, int col) const override;
    gui::PropertyValue Image(int row) const override;

    // The filter of the row; null outside the list.
    mail::MailFilter* FilterAt(int row) const;
    mail::MailRecordList<mail::MailFilter>& Shown() const { return shown_; }
    bool IsView() const { return isView_; }
    // Recounts every filter on the throttle while the rows are sorted by name, then tells the
    // views that every row changed.
    void ResetRows(data::Throttle& throttle);

  private:
    mail::MailRecordList<mail::MailFilter>& shown_;
    const bool isView_;
};

// What the list takes of the running program.
struct MailFilterListServices {
    // Makes the folder the current item of the mail folder tree; `made` when the folder (or one
    // on its path) was made for it. None: no tree to show it in.
    std::function<void(mail::MailMap& folder, bool made)> showFolder;
    // Shows the mail list anew once a Run now is done.
    std::function<void()> refill;
    // After each change: the account's lists into the settings.
    std::function<void(mail::MailProvider&)> changed;
};

class MailFilterTable : public RecordListTable {
  public:
    // The table over the model's filters, named "MailFilterTableView".
    // Its notes and dialogs take the services of `area`, which outlives it.
    static data::Result<MailFilterTable*> New(gui::ContainerBase& parent, const AreaContext& area,
                                              std::shared_ptr<MailFilterTableModel> model,
                                              mail::MailProvider& account,
                                              MailFilterListServices services);
    data::Status Create(gui::ContainerBase& parent, const AreaContext& area,
                        std::shared_ptr<MailFilterTableModel> model, mail::MailProvider& account,
                        MailFilterListServices services);

    // A new filter filled in from the mail, after a note; appended as Insert does on OK.
    void InsertFromMail(const mail::Mail& mail);

    MailFilterTableModel& Filters() { return *model_; }

  protected:
    std::vector<ContextMenuEntry> MenuEntries() override;
    int RecordCount() const override { return model_->RowCount(); }
    void EditAt(int row) override;
    bool AppendNew() override;
    std::string DeleteQuestion(int row) const override;
    void EraseAt(int row) override;
    void SwapAt(int row, int other) override;
    // After the last row the new last row is current.
    int CurrentAfterDelete(int row) const override;

  private:
    data::Result<int> RunEditor(mail::MailFilter& filter);
    void Changed();
    void ShowFolder();

    const AreaContext* area_ = nullptr;
    std::shared_ptr<MailFilterTableModel> model_;
    mail::MailProvider* account_ = nullptr;
    MailFilterListServices services_;
    std::optional<mail::MailFilterRecord> fromMail_;  // the record the next insert starts from
};

// Runs the modal list of the account's views (`isView`) or actions, once every filter has been
// recounted; with an example mail a new filter from it is started at once. An error when the
// account has no filters (mail not started) or the window could not be built. `started` (for
// tests) runs once the window runs, before the filter from the mail. The list and its dialogs take
// the services of `area`.
data::Result<int> RunMailFilterTableDialog(
    const AreaContext& area, mail::MailProvider& account, bool isView, const mail::MailRef& example,
    MailFilterListServices services,
    std::function<void(gui::Dialog&, MailFilterTable&)> started = {});

// The services of the Email tab: a folder shown in the screen's tree, Run now's refill of its
// list, each change into the settings.
MailFilterListServices ScreenMailFilterServices(MailScreen& screen);

}  // namespace kestrel
