/*
 * Shows the contacts of a mail header in a table and writes them back on OK. MailAddressDialog
 * passes clicks, keys and menu choices to editor_; when the editor reports a change, the view
 * model publishes it and the table reads its cells from the editor again. The editor in turn calls
 * back into the dialog to open the contact finder and the contact dialog. The caller's header is
 * written only through Accept, and a failed build comes back as an error that RunMailAddressDialog
 * logs and passes on.
 */
#include "kestrel/mail/MailAddressDialog.h"

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/mail/MailContactDialog.h"
#include "kestrel/mail/MailTableParts.h"
#include "kestrel/mail/core/MailAddressEditor.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Minimum and maximum size are equal, so the button stays at 100 by 40. When the image cannot be
// had, the icon stays an empty property and the button is made without it.
decl::Widget AddressButton(std::string text, std::function<void()> clicked) {
    decl::Property icon;
    if (auto image = ResourceIcon("create")) icon = decl::Property(std::move(image));
    return decl::PushButton{.Window = {.MaxSize = {100, 40}, .MinSize = {100, 40}},
                            .Image = std::move(icon),
                            .OnClicked = std::move(clicked),
                            .Text = std::move(text)};
}

// The table view's model: the editor's rows and their colours.
class MailAddressViewModel final : public gui::TableModelBase, public gui::CellStyler {
  public:
    MailAddressViewModel(mail::MailAddressEditor& editor, mail::MailLabelLookup labels)
        : editor_(&editor), labels_(std::move(labels)) {}

    int RowCount() const override { return editor_ ? editor_->RowCount() : 0; }
    // The row goes to the editor unchanged, so the table has to show the rows in the editor's
    // order. A column out of range or a detached model gives an empty value.
    data::Value Value(int row, int column) const override {
        if (!editor_ || column < 0 || column >= mail::kMailAddressColumnCount) return {};
        return data::Value(editor_->Text(row, column));
    }
    void StyleCell(gui::CellStyle& style) override {
        if (!editor_) return;
        const mail::ContactRef contact = editor_->At(style.Row());
        if (!contact) return;
        const mail::MailCellLook look = mail::MailAddressCellLook(*contact, style.Col(), labels_);
        if (look.text) style.TextColor = gui::Color{*look.text};  // both 0x00BBGGRR
        if (look.background) style.BackgroundColor = gui::Color{*look.background};
    }
    void TellRowsReset() { PublishRowsReset(); }
    void TellRowChanged(int row) { PublishRowChanged(row); }
    // The dialog is going: the view may keep the model, which then lists nothing.
    void Detach() { editor_ = nullptr; }

  private:
    // Not owned: it points into the dialog and is null once Detach has run, so every use checks it
    // first.
    mail::MailAddressEditor* editor_;
    mail::MailLabelLookup labels_;
};

class MailAddressDialog {
  public:
    // The editor's callbacks and the view model point into this object, so it must stay where it
    // was built. `area` and `links` are kept as references and must outlive it.
    MailAddressDialog(const AreaContext& area, const mail::MailWho& who, bool readonly,
                      const MailContactLinks& links)
        : area_(area),
          links_(links),
          readonly_(readonly),
          editor_(who,
                  {.find =
                       [this](std::string_view name, std::string_view usage,
                              const std::vector<std::string>& usages) {
                           return Find(name, usage, usages);
                       },
                   .edit = [this](mail::MailContact& contact) { return Edit(contact); }},
                  area.asker),
          viewModel_(std::make_shared<MailAddressViewModel>(editor_, links.labels)) {}
    ~MailAddressDialog() { viewModel_->Detach(); }

    data::Result<int> Run(mail::MailWho& who, const std::function<void(gui::Dialog&)>& started) {
        // Accept does nothing without a target, so this is set before the dialog can run.
        target_ = &who;
        auto made = BuildDialog(Description(), [this, &started] {
            if (readonly_) ok_->SetEnabled(false);
            // The handler runs after this callback has returned, so it takes its own copy of
            // `started`.
            if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
        });
        if (!made) return std::unexpected(made.error());
        return (*made)->Run();
    }

  private:
    decl::Dialog Description() {
        const std::vector<decl::MenuItem> menu{
            MailMenuEntry("Edit", "modify", [this] { EditRow(); }),
            MailMenuEntry("Insert", "create", [this] { Changed(editor_.Insert()); }),
            MailMenuEntry("Delete", "delete", [this] { Changed(editor_.Delete(CurrentRow())); })};
        // The table gets one object twice: as its shared model and as the plain CellStyler
        // pointer. Sorting by header is off, so a row on screen is the editor's row, the index
        // that CurrentRow hands to Edit and Delete.
        return decl::Dialog{
            .Window = {.Font = ProgramFont(area_.settings),
                       .MinSize = {600, 400},
                       .Name = "MailWhoDialog"},
            .Layout = decl::VBox{.SpacingZero = true},
            .Children =
                {decl::TableView{.Window = {.ContextMenuItems = menu,
                                            .MinSize = {100, 50},
                                            .Name = "MailWhoTableView",
                                            .OnKeyUp = [this](std::uint16_t key) { KeyUp(key); }},
                                 .Place = {.StretchFactor = 10},
                                 .AssignTo = &view_,
                                 .CellStyler = viewModel_.get(),
                                 .Columns = MailTableColumns(mail::kMailAddressColumnCount,
                                                             mail::MailAddressColumnLookOf),
                                 .ColumnsOrderable = false,
                                 .LastColumnStretched = true,
                                 .Model = viewModel_,
                                 .NotSortableByHeaderClick = true,
                                 .OnItemActivated = [this] { EditRow(); }},
                 DialogButtonRow(
                     {DialogButton(&ok_, "OK", [this] { Accept(); }),
                      DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })},
                     {.leading = {AddressButton("From", [this] { Changed(editor_.AddFrom()); }),
                                  AddressButton("To", [this] { Changed(editor_.AddTo()); })}})},
            .Icon = ProgramIcon(),
            .Title = "who from/to  (Mail contacts)",
            .AssignTo = &dialog_,
            .CancelButton = &cancel_,
            .DefaultButton = &ok_};
    }

    // Gives -1 while there is no view; the callers pass the index on to the editor without a check
    // of their own.
    int CurrentRow() const { return view_ ? view_->CurrentIndex() : -1; }

    // An insert or a delete can shift the rows below it, so the whole table is read again.
    void Changed(bool changed) {
        if (changed) viewModel_->TellRowsReset();
    }

    void EditRow() {
        // The row is taken before the contact dialog opens, so the change is published for the row
        // that was edited even if the selection has moved since.
        const int row = CurrentRow();
        if (editor_.Edit(row)) viewModel_->TellRowChanged(row);
    }

    void KeyUp(std::uint16_t key) {
        if (key == VK_INSERT) Changed(editor_.Insert());
        if (key == VK_DELETE) Changed(editor_.Delete(CurrentRow()));
    }

    // The dialog closes only when the editor accepts. A refusal, such as for a missing sender,
    // leaves it open and `who` as it was.
    void Accept() {
        if (readonly_ || !target_) return;
        if (editor_.Accept(*target_)) dialog_->Accept();
    }

    // The finder may change the usage, so it works on a copy, and contact and usage come back
    // together. A cancelled finder is no error: the contact is then null.
    data::Result<mail::FoundContact> Find(std::string_view name, std::string_view usage,
                                          const std::vector<std::string>& usages) {
        std::string chosen(usage);
        auto found = RunMailContactFinder(area_, name, chosen, usages, links_);
        if (!found) return std::unexpected(found.error());
        return mail::FoundContact{.contact = *found, .usage = chosen};
    }

    data::Result<bool> Edit(mail::MailContact& contact) {
        return EditInMailContactDialog(area_, contact, "Edit", LabelChoices(links_));
    }

    const AreaContext& area_;
    const MailContactLinks& links_;
    bool readonly_;
    mail::MailAddressEditor editor_;
    std::shared_ptr<MailAddressViewModel> viewModel_;
    mail::MailWho* target_ = nullptr;
    // These are filled through AssignTo while the dialog is built and are null before that.
    gui::Dialog* dialog_ = nullptr;
    gui::TableView* view_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
};

}  // namespace

data::Result<int> RunMailAddressDialog(const AreaContext& area, mail::MailWho& who, bool readonly,
                                       const MailContactLinks& links,
                                       const std::function<void(gui::Dialog&)>& started) {
    MailAddressDialog dialog(area, who, readonly, links);
    const data::Result<int> ran = dialog.Run(who, started);
    if (!ran) data::Log("RunMailWhoDialog", "ERROR =", ran.error());
    return ran;
}

}  // namespace kestrel
