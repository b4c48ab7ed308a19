#pragma once
// The Files table of the mail dialog: the mail's files with their system icons, sorted by a click
// on a column's header, with Add, Rename and Delete in the context menu and on the Insert and
// Delete keys. Selecting or activating a row does nothing. The rules are the
// MailAttachmentTable's; the screen shows them. The dialog that hosts it owns the screen, builds
// its description into the Files tab and tells it of the files it writes itself. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "gui/declarative/builder.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/mail/MailDialog.h"
#include "kestrel/mail/core/MailAttachmentTable.h"

namespace kestrel {

// The table view's model: the mail's attachment rows, their icons and the sort.
class MailAttachmentViewModel final : public gui::TableModelBase,
                                      public gui::Sorter,
                                      public gui::ImageProvider {
  public:
    explicit MailAttachmentViewModel(mail::MailAttachmentTable& table) : table_(&table) {}

    int RowCount() const override { return table_ ? table_->RowCount() : 0; }
    data::Value Value(int row, int column) const override;
    gui::PropertyValue Image(int row) const override;
    bool ColumnSortable(int column) const override {
        return column >= 0 && column < mail::kMailAttachmentColumnCount;
    }
    data::Status Sort(int column, data::SortOrder order) override;
    gui::Event& SortChanged() override { return sortChanged_.Event(); }
    data::SortOrder SortOrder() const override;
    int SortedColumn() const override;
    // Sorts again by the current column and order and tells the view every row.
    void ResetRows();
    // The screen is going: the view may keep the model, which then lists nothing.
    void Detach() { table_ = nullptr; }

  private:
    mail::MailAttachmentTable* table_;
    gui::EventPublisher sortChanged_;
};

class MailAttachmentScreen {
  public:
    // A table over the mail's attachment list (the dialog's working copy, which must outlive the
    // screen), sorted by usage. `releaseViewer` lets go of a file the document viewer may show
    // before a rename (may be empty). The table asks and notes through `area`, which outlives it.
    MailAttachmentScreen(const AreaContext& area, mail::Mail& mail,
                         std::function<void()> releaseViewer = {});
    ~MailAttachmentScreen();
    MailAttachmentScreen(const MailAttachmentScreen&) = delete;
    MailAttachmentScreen& operator=(const MailAttachmentScreen&) = delete;

    // The table's description, for the dialog's Files tab.
    gui::decl::Widget Description();

    // Lists or unlists one file of the mail's folder; ResetRows shows the rows again.
    void AddFile(std::string_view path) { (void)table_.AddFile(path); }
    void RemoveFile(std::string_view path) { (void)table_.RemoveFile(path); }
    // Lists the folder's files that `wanted` takes by name (all without it) in one pass.
    void AddFolderFiles(const std::function<bool(std::string_view fileName)>& wanted = {}) {
        (void)table_.AddFolderFiles(wanted);
    }
    void ResetRows() { viewModel_->ResetRows(); }

    // The commands on the current row.
    void Add();
    void Rename();
    void Delete();
    void KeyUp(std::uint16_t key);

    mail::MailAttachmentTable& Table() { return table_; }
    gui::TableView* View() const { return view_; }

  private:
    int CurrentRow() const;

    KestrelSettings& settings_;
    mail::MailAttachmentTable table_;
    std::shared_ptr<MailAttachmentViewModel> viewModel_;
    gui::TableView* view_ = nullptr;
};

// The attachment table built into the mail dialog's Files tab, as the dialog drives it. The
// working copy must outlive it; its questions and notes go through `area`.
MailDialogFilesRef NewMailAttachmentFiles(const AreaContext& area, gui::ContainerBase& place,
                                          const mail::MailRef& working);

}  // namespace kestrel
