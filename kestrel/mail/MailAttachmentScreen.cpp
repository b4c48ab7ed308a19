/*
 * Shows a mail's attachments in a table where the user can add, rename and delete them.
 * MailAttachmentScreen owns the attachment table and the view model that reads it: an action goes
 * to the table first, and when that reports a change, the model sorts again and publishes a reset
 * so that the view reads fresh rows. NewMailAttachmentFiles builds the screen into a container and
 * returns it behind the MailDialogFiles interface. The returned object must live as long as the
 * built table can call its handlers, which point into the screen.
 */
#include "kestrel/mail/MailAttachmentScreen.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/itemviews.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/mail/MailTableParts.h"

namespace kestrel {

namespace decl = gui::decl;

data::Value MailAttachmentViewModel::Value(int row, int column) const {
    if (!table_ || !ColumnSortable(column)) return {};
    return data::Value(table_->Text(row, column));
}

// The image is given as the path of the attachment's file; a row without a path has none.
gui::PropertyValue MailAttachmentViewModel::Image(int row) const {
    if (!table_) return {};
    std::string path = table_->FilePath(row);
    if (path.empty()) return {};
    return gui::PropertyValue(std::move(path));
}

// The table is sorted before anything is published, so whoever reads the rows on that signal gets
// the new order. A detached model does nothing and reports success.
data::Status MailAttachmentViewModel::Sort(int column, data::SortOrder order) {
    if (!table_) return {};
    table_->Sort(column, order);
    PublishRowsReset();
    sortChanged_.Publish();
    return {};
}

data::SortOrder MailAttachmentViewModel::SortOrder() const {
    return table_ ? table_->SortOrder() : data::SortAscending;
}

int MailAttachmentViewModel::SortedColumn() const {
    return table_ ? table_->SortedColumn() : 0;
}

// Sorts again before the reset, so that an added or renamed file takes its place in the current
// order.
void MailAttachmentViewModel::ResetRows() {
    if (table_) table_->Resort();
    PublishRowsReset();
}

MailAttachmentScreen::MailAttachmentScreen(const AreaContext& area, mail::Mail& mail,
                                           std::function<void()> releaseViewer)
    : settings_(area.settings),
      table_(mail, area.asker, {.releaseViewer = std::move(releaseViewer)}),
      viewModel_(std::make_shared<MailAttachmentViewModel>(table_)) {
    // Sorts the table directly and not through the model, as no view has been built yet that would
    // need to be told.
    table_.Sort(static_cast<int>(mail::MailAttachmentColumn::Usage), data::SortAscending);
}

// The view may hold the shared model longer than the screen lives, so the model has to let go of
// table_ first.
MailAttachmentScreen::~MailAttachmentScreen() {
    viewModel_->Detach();
}

decl::Widget MailAttachmentScreen::Description() {
    const std::vector<decl::MenuItem> menu{MailMenuEntry("Add", "create", [this] { Add(); }),
                                           MailMenuEntry("Rename", "modify", [this] { Rename(); }),
                                           MailMenuEntry("Delete", "delete", [this] { Delete(); })};
    return decl::TableView{.Window = {.ContextMenuItems = menu,
                                      .Font = ProgramFont(settings_),
                                      .Name = "MailFileTableView",
                                      .OnKeyUp = [this](std::uint16_t key) { KeyUp(key); }},
                           .Place = {.StretchFactor = 10},
                           .AssignTo = &view_,
                           .Columns = MailTableColumns(mail::kMailAttachmentColumnCount,
                                                       mail::MailAttachmentColumnLookOf),
                           .ColumnsOrderable = true,
                           .LastColumnStretched = true,
                           .Model = viewModel_};
}

int MailAttachmentScreen::CurrentRow() const {
    return view_ ? view_->CurrentIndex() : -1;
}

void MailAttachmentScreen::Add() {
    if (table_.Add()) viewModel_->ResetRows();
}

void MailAttachmentScreen::Rename() {
    if (table_.Rename(CurrentRow())) viewModel_->ResetRows();
}

void MailAttachmentScreen::Delete() {
    if (table_.Delete(CurrentRow())) viewModel_->ResetRows();
}

void MailAttachmentScreen::KeyUp(std::uint16_t key) {
    if (key == VK_INSERT) Add();
    if (key == VK_DELETE) Delete();
}

namespace {

class AttachmentScreenFiles final : public MailDialogFiles {
  public:
    // screen_ is built from the member, since the parameter has been moved from by then. That
    // needs working_ declared before screen_, which also keeps the mail alive until the screen is
    // destroyed.
    AttachmentScreenFiles(const AreaContext& area, mail::MailRef working)
        : working_(std::move(working)), screen_(area, *working_) {}
    MailAttachmentScreen& Screen() { return screen_; }
    void AddMailFile(std::string_view path) override { screen_.AddFile(path); }
    void RemoveMailFile(std::string_view path) override { screen_.RemoveFile(path); }
    void ResetRows() override { screen_.ResetRows(); }

  private:
    mail::MailRef working_;  // the table's rows are its attachment list
    MailAttachmentScreen screen_;
};

}  // namespace

// Returns null both without a mail and when the table cannot be built; only the second case is
// logged.
MailDialogFilesRef NewMailAttachmentFiles(const AreaContext& area, gui::ContainerBase& place,
                                          const mail::MailRef& working) {
    if (!working) return nullptr;
    auto files = std::make_shared<AttachmentScreenFiles>(area, working);
    if (auto built = decl::BuildInto(place, {files->Screen().Description()}); !built) {
        data::Log("MailDialog", "Files table", built.error());
        return nullptr;
    }
    return files;
}

}  // namespace kestrel
