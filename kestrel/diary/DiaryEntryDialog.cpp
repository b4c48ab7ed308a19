/*
 * Builds and runs the dialog in which one diary entry is edited. Run builds the window from
 * Description, which also fills the widget pointers, and Built then adds what needs live widgets.
 * Each change of the text restarts the delayed preview, which goes back to the GUI thread to read
 * the text. Submit hands the fields to the editor, the only way from here to a changed entry;
 * Cancel just closes.
 */
#include "kestrel/diary/DiaryEntryDialog.h"

#include <utility>

#include "data/Must.h"
#include "gui/core/form.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/diary/DiaryDialogParts.h"

namespace kestrel {

namespace decl = gui::decl;

// The button handlers use dialog_ only when clicked, by which time the build has assigned it. The
// text passes through ToEditText here and FromEditText on each way out; the two must stay paired.
decl::Dialog DiaryEntryDialog::Description() {
    const DiaryEntryFields& opening = editor_.Opening();
    return decl::Dialog{
        .Window = {.Font = ProgramFont(services_.settings),
                   .MinSize = {400, 400},
                   .Name = "DiaryEntryDialog"},
        .Layout = decl::Grid{.Columns = 2},
        .Children = {DiaryCaption("When", 0),
                     decl::DateEdit{.Place = {.Column = 1},
                                    .AssignTo = &when_,
                                    .Format = "ddd yyyy-MM-dd HH:mm:ss"},
                     DiaryCaption("Where", 1),
                     decl::LineEdit{.Place = {.Column = 1, .Row = 1},
                                    .AssignTo = &where_,
                                    .Text = decl::Property(opening.Where)},
                     DiaryCaption("What", 2, true),
                     decl::TextEdit{.Place = {.Column = 1, .Row = 2},
                                    .AssignTo = &what_,
                                    .Text = decl::Property(ToEditText(opening.What)),
                                    .VScroll = true},
                     decl::Composite{
                         .Place = {.ColumnSpan = 2, .Row = 3},
                         .Layout = decl::HBox{},
                         .Children = {HelpRow(
                             services_, {"Diary", "MarkDown", "HTML", "input"},
                             {DialogButton(&ok_, "OK", [this] { Submit(); }),
                              DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })})}}},
        .Icon = ProgramIcon(),
        .Title = "DiaryEntry",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &ok_};
}

// What the description can't say: the time shown, the screen less 50 pixels each side as the
// largest size, and the preview of each change of the text.
void DiaryEntryDialog::Built(const std::function<void(gui::Dialog&)>& started) {
    data::Must(when_->SetDate(editor_.Opening().When));
    const ScreenExtent screen = Screensize(50, 1, 1);
    data::Must(
        dialog_->SetMinMaxSizePixels(dialog_->MinSizePixels(), {screen.width, screen.height}));
    // The posted preview holds the dialog weakly: once the dialog is gone it does nothing.
    previews_ = std::make_unique<RefreshTasks>(kPreviewDelay, [this, weak = gui::Weak(*dialog_)] {
        // The text is read inside the posted call, so the widget is touched on the GUI thread only
        // and the preview shows the text as it is then, not as it was when the delay began.
        gui::Synchronize<gui::Dialog>(
            weak, [this](gui::Dialog&) { preview_(FromEditText(what_->Text())); });
    });
    // Attached only now, because the handler needs previews_. The opening text was set during the
    // build, so it starts no preview by itself.
    what_->TextChanged().Attach([this] { previews_->Start(); });
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
}

void DiaryEntryDialog::Submit() {
    // The fields are read and stored before the dialog is accepted, while its widgets surely still
    // exist.
    editor_.Accept(
        {.When = when_->Date(), .Where = where_->Text(), .What = FromEditText(what_->Text())});
    dialog_->Accept();
}

data::Result<int> DiaryEntryDialog::Run(const std::function<void(gui::Dialog&)>& started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return std::unexpected(made.error());
    const int result = (*made)->Run();
    // The waiting previews end here, before the dialog goes.
    previews_.reset();
    // Any other way out, such as closing the window, counts as Cancel, so callers have two values
    // to tell apart.
    return result == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

// The dialog object can live on the stack because Run returns only after the window has closed.
data::Result<int> RunDiaryEntryDialog(DiaryEntry& entry, WindowServices services,
                                      DiaryPreview preview,
                                      const std::function<void(gui::Dialog&)>& started) {
    DiaryEntryDialog dialog(entry, services, std::move(preview));
    return dialog.Run(started);
}

}  // namespace kestrel
