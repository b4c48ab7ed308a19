#include "kestrel/common/QuestionDialog.h"

#include "gui/controls/lineedit.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

data::Result<std::optional<std::string>> RunQuestionDialog(std::string_view question,
                                                           std::string_view defaultAnswer,
                                                           bool password,
                                                           KestrelSettings& settings) {
    auto made = NewQuestionWindow("AskQuestion", "Question \u2753", question, settings);
    if (!made) return data::Fail(made.error());
    gui::Dialog& dialog = *made->dialog;
    const QuestionBox* box = &made->box;
    auto edit = gui::LineEdit::New(*box->grid);
    if (!edit) return data::Fail(edit.error());
    gui::LineEdit& answer = **edit;
    if (auto s = box->layout->SetRange(&answer, {1, 1, 1, 1}); !s) return data::Fail(s.error());
    if (auto s = answer.SetText(defaultAnswer); !s) return data::Fail(s.error());
    answer.SetPasswordMode(password);

    gui::PushButton* reveal = nullptr;
    auto buttons = AddOkCancelRow(dialog, [&](gui::ContainerBase& row) -> data::Status {
        auto button = NewDialogButton(row, "reveal password");
        if (!button) return data::Fail(button.error());
        reveal = *button;
        reveal->SetVisible(password);
        return {};
    });
    if (!buttons) return data::Fail(buttons.error());

    reveal->Clicked().Attach([&answer, reveal] {
        if (!AskConfirm("Reveal password:\nAre you sure that nobody can see your screen")) return;
        answer.SetPasswordMode(false);
        reveal->SetVisible(false);
    });
    std::optional<std::string> typed;
    buttons->ok->Clicked().Attach([&] {
        typed = answer.Text();
        dialog.Accept();
    });
    buttons->cancel->Clicked().Attach([&dialog] { dialog.Cancel(); });
    dialog.Starting().Attach([&answer] { (void)answer.SetFocus(); });

    dialog.Run();
    return typed;
}

}  // namespace kestrel
