#include "kestrel/common/SelectDialog.h"

#include <algorithm>

#include "data/Must.h"
#include "gui/controls/combobox.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/TypeAheadComboBox.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The row of `answers` that the box's selected row shows, when the box still shows its text.
int ChosenRow(const gui::ComboBox& box, const ComboBoxModel& model,
              const std::vector<std::string>& answers) {
    const auto shown = model.Value(box.CurrentIndex());
    if (!shown || *shown != box.Text()) return -1;
    const auto row = std::find(answers.begin(), answers.end(), *shown);
    return row == answers.end() ? -1 : static_cast<int>(row - answers.begin());
}

}  // namespace

data::Result<std::optional<Selection>> RunSelectDialog(std::string_view question,
                                                       const std::vector<std::string>& answers,
                                                       std::string_view defaultAnswer,
                                                       PostNamedAction post,
                                                       KestrelSettings& settings) {
    gui::Dialog* dialog = nullptr;
    gui::ComboBox* answer = nullptr;
    gui::PushButton *ok = nullptr, *cancel = nullptr;
    const std::shared_ptr<ComboBoxModel> model = NewComboBoxModel(answers, std::move(post));
    std::optional<Selection> chosen;
    decl::Dialog description = QuestionForm(
        "AskSelect", "Question", std::string(question), settings,
        TypeAheadComboBox{.Place = {.Column = 1, .Row = 1}, .AssignTo = &answer, .Model = model},
        DialogButtonRow(
            {DialogButton(
                 &ok, "OK",
                 [&] {
                     chosen = Selection{answer->Text(), ChosenRow(*answer, *model, answers)};
                     dialog->Accept();
                 }),
             DialogButton(&cancel, "Cancel", [&dialog] { dialog->Cancel(); })}));
    description.AssignTo = &dialog;
    description.CancelButton = &cancel;
    description.DefaultButton = &ok;
    // What the description can't say: the default answer as the box's text, which need be no
    // entry, the window at its least size until its layout sizes it, and the answer taking the keys
    // once it shows.
    auto made = BuildDialog(description, [&] {
        data::Must(answer->gui::WindowBase::SetText(defaultAnswer));
        data::Must(dialog->SetWidth(kQuestionWindowSize.Width));
        data::Must(dialog->SetHeight(kQuestionWindowSize.Height));
        dialog->Starting().Attach([answer] { (void)answer->SetFocus(); });
    });
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    return chosen;
}

}  // namespace kestrel
