#include "kestrel/common/QuestionDialog.h"

#include "data/Must.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace decl = gui::decl;

data::Result<std::optional<std::string>> RunQuestionDialog(std::string_view question,
                                                           std::string_view defaultAnswer,
                                                           bool password,
                                                           KestrelSettings& settings) {
    gui::Dialog* dialog = nullptr;
    gui::LineEdit* answer = nullptr;
    gui::PushButton *reveal = nullptr, *ok = nullptr, *cancel = nullptr;
    std::optional<std::string> typed;
    // Shown for a password only; gone once the user has agreed to see it.
    const auto revealed = [&answer, &reveal] {
        if (!AskConfirm("Reveal password:\nAre you sure that nobody can see your screen")) return;
        answer->SetPasswordMode(false);
        reveal->SetVisible(false);
    };
    decl::Dialog description = QuestionForm(
        "AskQuestion", "Question \u2753", std::string(question), settings,
        decl::LineEdit{.Place = {.Column = 1, .Row = 1},
                       .AssignTo = &answer,
                       .PasswordMode = password,
                       .Text = std::string(defaultAnswer)},
        DialogButtonRow({DialogButton(&ok, "OK",
                                      [&] {
                                          typed = answer->Text();
                                          dialog->Accept();
                                      }),
                         DialogButton(&cancel, "Cancel", [&dialog] { dialog->Cancel(); })},
                        {.leading = {DialogButton(&reveal, "reveal password", revealed)}}));
    description.AssignTo = &dialog;
    description.CancelButton = &cancel;
    description.DefaultButton = &ok;
    // What the description can't say: the reveal button only for a password, the window at its
    // least size until its layout sizes it, and the answer taking the keys once it shows.
    auto made = BuildDialog(description, [&] {
        reveal->SetVisible(password);
        data::Must(dialog->SetWidth(kQuestionWindowSize.Width));
        data::Must(dialog->SetHeight(kQuestionWindowSize.Height));
        dialog->Starting().Attach([answer] { (void)answer->SetFocus(); });
    });
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    return typed;
}

}  // namespace kestrel
