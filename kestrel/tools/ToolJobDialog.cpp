/*
 * Builds and runs the dialog that edits a list of search or rename jobs, one template serving both
 * with compile-time branches for the rename-only fields. Run makes the widgets from Description,
 * Built finishes the layout and picks the current job, and from then on widget events write into
 * the JobListEditor while Show copies its current job back into the widgets. The showing_ flag
 * keeps such a refill from being taken for typing. The widget pointers are filled through
 * AssignTo, so handlers may use them but the constructor may not.
 */
#include "kestrel/tools/ToolJobDialog.h"

#include <tuple>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The dialog's least size (1/96 inch) and its buttons' size.
constexpr gui::Size kJobDialogSize{600, 400};
constexpr decl::Size kJobButtonSize{100, 30};

decl::Widget FieldCaption(std::string text, int row) {
    return decl::Label{.Place = {.Row = row}, .Text = std::move(text)};
}

// The field's number is its index in texts_, and Show casts the other way from 0 to kTexts - 1. So
// the JobText values must run from 0 without gaps and stay below 11.
std::size_t Slot(JobText field) {
    return static_cast<std::size_t>(field);
}

}  // namespace

// The editor falls back to firstDrive, but current_ keeps the null, as Add and Built pass on the
// real current folder only. model_ is made from editor_, so editor_ must stay declared before it.
template <class Job>
ToolJobDialog<Job>::ToolJobDialog(data::List<Job>& jobs, const data::Dir* current, bool forFolder,
                                  const data::Dir* firstDrive, WindowServices services, RunJob run)
    : editor_(jobs, current != nullptr ? current : firstDrive),
      current_(current),
      forFolder_(forFolder),
      asker_(services.asker),
      windows_(services),
      run_(std::move(run)),
      model_(std::make_shared<JobTableModel<Job>>(editor_)) {}

template <class Job>
decl::Widget ToolJobDialog<Job>::TextEdit(JobText field, int column, int row, int span) {
    return decl::LineEdit{.Place = {.Column = column, .ColumnSpan = span, .Row = row},
                          .AssignTo = &texts_[Slot(field)],
                          .OnTextChanged = [this, field] { Edited(field); }};
}

template <class Job>
decl::Dialog ToolJobDialog<Job>::Description() {
    // Captions and fields go into one grid, and row counts the lines as they are added, so a
    // branch that adds lines leaves no gaps. For a search the dates land in row 5 and the command
    // in row 6; for a rename in rows 6 and 9.
    std::vector<decl::Widget> fields;
    int row = 0;
    const auto single = [&](std::string caption, JobText field) {
        fields.push_back(FieldCaption(std::move(caption), row));
        fields.push_back(TextEdit(field, 1, row, 2));
        ++row;
    };
    const auto pair = [&](std::string caption, JobText old, JobText changed) {
        fields.push_back(FieldCaption(std::move(caption), row));
        fields.push_back(TextEdit(old, 1, row));
        fields.push_back(TextEdit(changed, 2, row));
        ++row;
    };
    single("Description", JobText::Description);
    single("Top directory", JobText::Dir);
    if constexpr (kRename) {
        pair("Sub directory old/new", JobText::DirID, JobText::NewDirID);
        pair("File name old/new", JobText::FileID, JobText::NewFileID);
        pair("File extension old/new", JobText::FileExt, JobText::NewFileExt);
        fields.push_back(FieldCaption("Length numeric fields", row));
        fields.push_back(decl::NumberEdit{.Place = {.Column = 1, .Row = row},
                                          .AssignTo = &digits_,
                                          .MaxValue = 99,
                                          .OnValueChanged = [this] {
                                              if (!showing_)
                                                  editor_.SetDigits(
                                                      static_cast<int>(digits_->Value()));
                                          }});
        ++row;
    } else {
        single("Sub directory", JobText::DirID);
        single("File name", JobText::FileID);
        single("File extension", JobText::FileExt);
    }
    fields.push_back(FieldCaption("Date After/Before", row));
    // The handler keeps the address of the member pointer and follows it only when a date changes,
    // because the widget doesn't exist yet while the description is made.
    for (auto [slot, column, bound] :
         {std::tuple{&after_, 1, JobDate::After}, std::tuple{&before_, 2, JobDate::Before}}) {
        fields.push_back(decl::DateEdit{.Place = {.Column = column, .Row = row},
                                        .AssignTo = slot,
                                        .NoneOption = true,
                                        .OnDateChanged = [this, slot, bound] {
                                            if (!showing_) editor_.SetDate(bound, (*slot)->Date());
                                        }});
    }
    ++row;
    if constexpr (kRename) {
        pair("Replace/with", JobText::Replace, JobText::With);
        fields.push_back(FieldCaption("Keep original file", row));
        fields.push_back(decl::CheckBox{.Place = {.Column = 1, .ColumnSpan = 2, .Row = row},
                                        .OnCheckedChanged =
                                            [this] {
                                                if (showing_) return;
                                                // The record is changed first, since the button's
                                                // text is then read from the editor: "Rename files"
                                                // becomes "Copy files" once the box is checked.
                                                editor_.SetCopy(copy_->Checked());
                                                (void)runButton_->SetText(editor_.RunButtonText());
                                            },
                                        .Text = "(copy/move)",
                                        .AssignTo = &copy_});
        ++row;
    }
    single("OS Command", JobText::Command);

    const std::string kind = kRename ? "Rename" : "Search";
    const ListEdits edits{.add = [this] { Add(); }, .remove = [this] { Delete(); }};
    std::vector<decl::Widget> children{
        decl::TableView{.Window = {.ContextMenuItems = ListEditMenu(edits),
                                   .MinSize = {200, 100},
                                   .Name = kind + "s",
                                   .OnKeyUp = ListEditKeys(edits)},
                        .Place = {.StretchFactor = 10},
                        .AssignTo = &table_,
                        .Columns = {{.Name = "Description", .Title = "Description", .Width = 200}},
                        .LastColumnStretched = true,
                        .Model = model_,
                        .OnCurrentIndexChanged = [this] { Select(); }},
        decl::Composite{
            .Layout = decl::Grid{}, .Children = std::move(fields), .AssignTo = &fields_},
        HelpRow(windows_, {kRename ? "manage Rename" : "manage search", "input"},
                {DialogButton(
                     &runButton_, kRename ? "Rename" : "Search", [this] { RunCurrent(); },
                     kJobButtonSize),
                 DialogButton(
                     &cancel_, "Cancel", [this] { dialog_->Cancel(); }, kJobButtonSize)})};
    return decl::Dialog{.Window = {.Font = ProgramFont(windows_.settings),
                                   .MinSize = {kJobDialogSize.Width, kJobDialogSize.Height},
                                   .Name = "Manage" + kind},
                        .Layout = decl::VBox{},
                        .Children = std::move(children),
                        .Icon = ProgramIcon(),
                        .Title = "Manage " + kind,
                        .AssignTo = &dialog_,
                        .CancelButton = &cancel_};
}

// What the description can't say: the field column takes the spare width, the dialog starts at
// its least size, and the job of the folder to use (or the first) is current.
template <class Job>
void ToolJobDialog<Job>::Built(const ToolDialogStarted& started) {
    auto* grid = dynamic_cast<gui::GridLayout*>(fields_->Layout());
    // Equal factors keep the old and the new field of a pair the same width.
    data::Must(grid->SetColumnStretchFactor(1, 10));
    data::Must(grid->SetColumnStretchFactor(2, 10));
    StretchLastColumn(*dialog_, *table_);
    data::Must(dialog_->SetWidth(kJobDialogSize.Width));
    data::Must(dialog_->SetHeight(kJobDialogSize.Height));
    // Without forFolder_ the editor gets null even when a current folder exists, so that the
    // folder doesn't decide which job opens.
    MakeCurrent(editor_.Open(forFolder_ ? current_ : nullptr));
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
}

// The table must learn of the changed rows before an index is set in it. Show is called in any
// case, because Select refills the fields only if the editor accepts the index; a negative row
// leaves the table's selection as it is.
template <class Job>
void ToolJobDialog<Job>::MakeCurrent(int row) {
    model_->ResetRows();
    if (row >= 0) (void)table_->SetCurrentIndex(row);
    Show();
}

template <class Job>
void ToolJobDialog<Job>::Select() {
    if (editor_.Select(table_->CurrentIndex())) Show();
}

template <class Job>
void ToolJobDialog<Job>::Show() {
    // Setting a widget's value can raise the same change event as the user's typing, and without
    // the flag a half-filled form would be written back into the job.
    showing_ = true;
    for (std::size_t slot = 0; slot < kTexts; ++slot) {
        // A search has boxes for six of the eleven texts; the other pointers stay null and are
        // skipped.
        if (texts_[slot]) (void)texts_[slot]->SetText(editor_.Text(static_cast<JobText>(slot)));
    }
    (void)after_->SetDate(editor_.Date(JobDate::After));
    (void)before_->SetDate(editor_.Date(JobDate::Before));
    // digits_ and copy_ are never assigned for a search, so this must stay a compile-time branch.
    if constexpr (kRename) {
        (void)digits_->SetValue(editor_.Digits());
        (void)copy_->SetChecked(editor_.Copy());
        (void)runButton_->SetText(editor_.RunButtonText());
    }
    showing_ = false;
}

template <class Job>
void ToolJobDialog<Job>::Edited(JobText field) {
    if (showing_) return;
    editor_.SetText(field, texts_[Slot(field)]->Text());
    // The description is the table's only column, so no other field needs its row redrawn.
    if (field == JobText::Description) model_->AnnounceRowChanged(editor_.Current());
}

template <class Job>
void ToolJobDialog<Job>::Add() {
    if (editor_.Add(current_)) MakeCurrent(0);
}

template <class Job>
void ToolJobDialog<Job>::Delete() {
    // The refusal comes before the question, so the user isn't asked to confirm a deletion that
    // can't happen.
    if (auto refusal = editor_.DeleteRefusal()) {
        asker_.Note(*refusal);
        return;
    }
    if (!asker_.Confirm(editor_.DeleteQuestion())) return;
    // Read before the deletion, after which the editor's current row may be another one; the model
    // must be told the row that went.
    const int row = editor_.Current();
    if (editor_.DeleteCurrent()) {
        model_->AnnounceRowRemoved(row);
        MakeCurrent(0);
    }
}

template <class Job>
void ToolJobDialog<Job>::RunCurrent() {
    // Brings the editor to the table's row first, so the job that runs is the one selected there.
    // Without a record or with an empty run_ the button does nothing.
    Select();
    if (const Job* job = editor_.Record(); job && run_) run_(*job);
}

// The result of the closed dialog is dropped: edits reach the record as they are made, so Cancel
// only closes and undoes nothing.
template <class Job>
data::Status ToolJobDialog<Job>::Run(const ToolDialogStarted& started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    return {};
}

// The members are defined in this source file and the header declares both instances extern, so a
// further job type needs a line in both places.
template class ToolJobDialog<DirSearch>;
template class ToolJobDialog<DirRename>;

}  // namespace kestrel
