#include "kestrel/common/SelectDialog.h"

#include <algorithm>

#include "gui/controls/combobox.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/TypeAheadComboBox.h"

namespace kestrel {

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
    auto made = NewQuestionWindow("AskSelect", "Question", question, settings);
    if (!made) return data::Fail(made.error());
    gui::Dialog& dialog = *made->dialog;
    const QuestionBox* box = &made->box;
    auto combo = gui::ComboBox::New(*box->grid);
    if (!combo) return data::Fail(combo.error());
    gui::ComboBox& answer = **combo;
    if (auto s = box->layout->SetRange(&answer, {1, 1, 1, 1}); !s) return data::Fail(s.error());

    const std::shared_ptr<ComboBoxModel> model = NewComboBoxModel(answers, std::move(post));
    auto typeAhead = AttachTypeAhead(answer, model);  // let go before the box goes
    if (!typeAhead) return data::Fail(typeAhead.error());
    if (auto s = answer.gui::WindowBase::SetText(defaultAnswer); !s) return data::Fail(s.error());

    auto buttons = AddOkCancelRow(dialog);
    if (!buttons) return data::Fail(buttons.error());
    std::optional<Selection> chosen;
    buttons->ok->Clicked().Attach([&] {
        chosen = Selection{answer.Text(), ChosenRow(answer, *model, answers)};
        dialog.Accept();
    });
    buttons->cancel->Clicked().Attach([&dialog] { dialog.Cancel(); });
    dialog.Starting().Attach([&answer] { (void)answer.SetFocus(); });

    dialog.Run();
    return chosen;
}

}  // namespace kestrel
