/*
 * Builds a modal form from a declarative description and runs it over one topic. Description fills
 * the fields from the editor's opening values and has the widget pointers assigned; the button
 * handlers use those pointers later. Text returns to the editor only through Submit, so cancelling
 * writes nothing.
 */
#include "kestrel/diary/DiaryTopicDialog.h"

#include <utility>

#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/diary/DiaryDialogParts.h"

namespace kestrel {

namespace decl = gui::decl;

decl::Dialog DiaryTopicDialog::Description() {
    const DiaryTopicFields& opening = editor_.Opening();
    return decl::Dialog{
        .Window = {.Font = ProgramFont(settings_),
                   .MinSize = {400, 400},
                   .Name = "DiaryTopicDialog"},
        .Layout = decl::Grid{.Columns = 2},
        .Children = {DiaryCaption("Topic", 0),
                     decl::LineEdit{.Place = {.Column = 1},
                                    .AssignTo = &id_,
                                    .Text = decl::Property(opening.ID)},
                     DiaryCaption("What", 1, true),
                     decl::TextEdit{.Window = {.MaxSize = {2000, 1000}, .MinSize = {300, 100}},
                                    .Place = {.AlwaysConsumeSpace = true, .Column = 1, .Row = 1},
                                    .AssignTo = &what_,
                                    .Text = decl::Property(ToEditText(opening.What)),
                                    .VScroll = true},
                     DialogButtonRow(
                         {DialogButton(&ok_, "OK", [this] { Submit(); }),
                          DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })},
                         {.place = {.ColumnSpan = 2, .Row = 2}})},
        .Icon = ProgramIcon(),
        .Title = "DiaryTopic",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &ok_};
}

void DiaryTopicDialog::Submit() {
    // The editor takes the values while the widgets still exist, before the dialog is told to
    // close.
    editor_.Accept({.ID = id_->Text(), .What = FromEditText(what_->Text())});
    dialog_->Accept();
}

// Description must be built into widgets before the callback runs, since the callback dereferences
// `dialog_`. The handler holds its own copy of `started`, while `this` must last until the dialog
// has ended.
data::Result<int> DiaryTopicDialog::Run(const std::function<void(gui::Dialog&)>& started) {
    auto made = BuildDialog(Description(), [this, &started] {
        if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
    });
    if (!made) return std::unexpected(made.error());
    // Any result other than OK, however the dialog was closed, is reported as Cancel.
    return (*made)->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

data::Result<int> RunDiaryTopicDialog(DiaryTopic& topic, KestrelSettings& settings,
                                      const std::function<void(gui::Dialog&)>& started) {
    // The dialog object lives on the stack through the whole modal run, which keeps the `this`
    // captured by its handlers valid.
    DiaryTopicDialog dialog(topic, settings);
    return dialog.Run(started);
}

}  // namespace kestrel
