/*
 * Shows a PeriodEditor in a modal dialog and keeps the two in step. Run builds the widgets from
 * Description, and Built then fills them from the editor. A list choice goes through Chosen to the
 * editor, and Show copies the editor's state back to the widgets, with `showing_` stopping the
 * echo. Submit gathers the fields into one entry and closes the dialog only if the editor accepts
 * it. RunPeriodDialog prepares the period words and the current books for all this.
 */
#include "kestrel/books/PeriodDialog.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "data/Must.h"
#include "data/Strings.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/KestrelSettingsValidate.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The dialog's first size and its least (1/96 inch); its OK and Cancel buttons'
// size.
constexpr gui::Size kDialogSize{400, 200};
// Capital MM is the month; small mm would mean minutes in such a format.
constexpr const char* kPeriodDayFormat = "yyyy-MM-dd";

decl::Widget Caption(std::string text, int column, int row) {
    return decl::Label{.Place = {.Column = column, .Row = row}, .Text = std::move(text)};
}

// Both check boxes share row 4 with their captions, so only the column varies. `slot` receives the
// widget when the dialog is built and is null until then.
decl::Widget Check(gui::CheckBox** slot, bool checked, int column, std::string tip) {
    return decl::CheckBox{.Window = {.ToolTipText = std::move(tip)},
                          .Place = {.Column = column, .Row = 4},
                          .Checked = checked,
                          .AssignTo = slot};
}

}  // namespace

// The period is held by reference and must outlive the dialog. `editor_` has to stay declared
// before `prevIDs_`, which is initialised from it.
PeriodDialog::PeriodDialog(WindowServices windows, Period& period, bool isNew,
                           PeriodWordLists words, const Account* current)
    : windows_(windows),
      period_(period),
      editor_(period, isNew, std::move(words), current),
      prevIDs_(editor_.PrevIDs()) {}

// A grid of five rows: previous period, ID, the word lists, the days, the check boxes. Captions
// take column 0 and the lists columns 1 to 4, which is why the wide fields span four columns. The
// ID field is disabled, so its text changes only through the lists.
decl::Dialog PeriodDialog::Description() {
    std::vector<decl::Widget> fields{
        Caption("Previous", 0, 0),
        decl::ComboBox{
            .Place = {.Column = 1, .ColumnSpan = 4}, .AssignTo = &prev_, .Model = prevIDs_},
        Caption("ID", 0, 1),
        decl::LineEdit{.Window = {.Enabled = false},
                       .Place = {.Column = 1, .ColumnSpan = 4, .Row = 1},
                       .AssignTo = &id_,
                       .Text = editor_.ID()},
        decl::Label{.Window = {.MinSize = {20, 200}}, .Place = {.Row = 2}, .Text = "select"}};
    for (std::size_t level = 0; level < kPeriodLevels; ++level) {
        // `level` is captured by value, because the handler runs long after the loop variable is
        // gone. Level 0 sits in column 1, beside the caption.
        fields.push_back(decl::ListBox{
            .Place = {.Column = static_cast<int>(level) + 1, .Row = 2},
            .AssignTo = &lists_[level],
            .Model = editor_.Lists()[level],
            .OnCurrentIndexChanged = [this, level] { Chosen(static_cast<PeriodLevel>(level)); }});
    }
    fields.push_back(Caption("From/To", 0, 3));
    // Days as the rest of the program writes them, whatever the user's regional format.
    fields.push_back(decl::DateEdit{.Place = {.Column = 1, .ColumnSpan = 2, .Row = 3},
                                    .AssignTo = &from_,
                                    .Format = kPeriodDayFormat});
    fields.push_back(decl::DateEdit{.Place = {.Column = 3, .ColumnSpan = 2, .Row = 3},
                                    .AssignTo = &to_,
                                    .Format = kPeriodDayFormat});
    fields.push_back(Caption("locked", 0, 4));
    fields.push_back(Check(&locked_, period_.Locked, 1, "allow modifications in this period?"));
    fields.push_back(Caption("auto extend", 2, 4));
    fields.push_back(Check(&autoExtend_, period_.AutoExtend, 3,
                           "automatically create new periods behind this period"));
    // The buttons are given as addresses of the members, as the widgets themselves don't exist
    // until the dialog is built. Escape then presses Cancel and Enter presses OK.
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = {kDialogSize.Width, kDialogSize.Height},
                   .Name = "PeriodDialog"},
        .Layout = decl::VBox{},
        .Children = {decl::GroupBox{.Window = {.Name = "PeriodBox"},
                                    .Layout = decl::Grid{},
                                    .Children = std::move(fields),
                                    .Title = "Period"},
                     HelpRow(windows_, {"Period", "input"},
                             {DialogButton(&ok_, "OK", [this] { Submit(); }),
                              DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })})},
        .Icon = ProgramIcon(),
        .Title = "Period",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &ok_};
}

// What the description can't say: each list as wide as its longest word needs,
// so it never scrolls sideways; the previous period chosen; the dialog at its
// least size until its layout sizes it; the lists showing the period's ID word
// by word, as a user would choose it.
void PeriodDialog::Built(const std::function<void(gui::Dialog&)>& started) {
    for (gui::ListBox* list : lists_) {
        data::Must(list->SetMinMaxSizePixels({list->SizeHint().Width, 0}, {}));
        ::SendMessageW(list->Handle(), LB_SETHORIZONTALEXTENT, 0, 0);
    }
    data::Must(prev_->SetCurrentIndex(data::StringsIndexOf(prevIDs_, period_.PrevID)));
    data::Must(dialog_->SetWidth(kDialogSize.Width));
    data::Must(dialog_->SetHeight(kDialogSize.Height));
    // Needed once without condition: Show rewrites the days only when the editor's DaysSet differs
    // from `daysShown_`, and at the start the two may be equal.
    ShowDays();
    // Replaying the ID can change the days too: a period "2024 Q1 Aug" stored from 2024-08-02
    // opens with 2024-08-01.
    editor_.SelectID(period_.ID);
    Show();
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
}

// A list's new current entry, by the user or by code; the lists are set back
// from the editor, which may choose a year as well, without composing again.
void PeriodDialog::Chosen(PeriodLevel level) {
    // Setting a list in Show raises this same event. Without the guard a half-updated set of lists
    // would be fed back to the editor as choices.
    if (showing_) return;
    if (editor_.Choose(level, lists_[static_cast<std::size_t>(level)]->CurrentIndex())) Show();
}

void PeriodDialog::Show() {
    showing_ = true;
    for (std::size_t level = 0; level < kPeriodLevels; ++level)
        (void)lists_[level]->SetCurrentIndex(editor_.Current(static_cast<PeriodLevel>(level)));
    (void)id_->SetText(editor_.ID());
    // Days picked by hand survive a choice for which the editor sets no new days.
    if (editor_.DaysSet() != daysShown_) ShowDays();
    showing_ = false;
}

void PeriodDialog::ShowDays() {
    (void)from_->SetDate(editor_.Days().from);
    (void)to_->SetDate(editor_.Days().to);
    daysShown_ = editor_.DaysSet();
}

// A refused entry leaves the dialog open with its fields as they are, so the user can correct it
// and press OK again.
void PeriodDialog::Submit() {
    const int prev = prev_->CurrentIndex();
    // A previous ID that names no period stays as it is.
    const bool named = prev >= 0 && prev < static_cast<int>(prevIDs_.size());
    // The values go in by position; the two flags at the end could be swapped without a compiler
    // error.
    const PeriodEntry entry{named ? prevIDs_[prev] : period_.PrevID,
                            id_->Text(),
                            from_->Date(),
                            to_->Date(),
                            locked_->Checked(),
                            autoExtend_->Checked()};
    if (editor_.Accept(entry)) dialog_->Accept();
}

data::Result<int> PeriodDialog::Run(std::function<void(gui::Dialog&)> started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return std::unexpected(made.error());
    // Whatever else ends the dialog, such as its close box, counts as Cancel.
    return (*made)->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

data::Result<int> RunPeriodDialog(const BooksServices& services, Period& period, bool isNew,
                                  std::function<void(gui::Dialog&)> started) {
    KestrelSettings& settings = services.settings;
    (void)KestrelSettingsValidate(settings, services.asker);
    // The lambda returns a copy of the period words, so the exclusive access ends before the
    // dialog opens and isn't held while the user works.
    PeriodDialog dialog(
        {settings, services.asker}, period, isNew,
        SplitPeriodWords(settings.Exclusive([&settings] { return settings.Period; })),
        services.registry.Current().get());
    return dialog.Run(std::move(started));
}

void NewPeriodOfCurrentBooks(const BooksServices& services) {
    // This shared pointer keeps the books alive until the dialog has ended, even if others become
    // current meanwhile.
    const std::shared_ptr<Account> books = services.registry.Current();
    if (!books) return;
    Period period = books->NewPeriod();
    // Whether OK or Cancel ended it doesn't matter here: an accepted period has entered the books
    // by then, and a cancelled one goes with the local variable.
    data::Must(RunPeriodDialog(services, period, true));
}

}  // namespace kestrel
