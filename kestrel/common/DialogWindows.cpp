/*
 * Answers the program's questions with real windows and puts them behind the Ask functions. A
 * question passes from the hand-over asker to the dialog asker and from there to one of the
 * methods here, which runs a message box, a question or selection dialog, or a system chooser. A
 * question or selection dialog that fails is logged and gives no answer, so its caller sees the
 * same result as after a cancel.
 */
#include "kestrel/common/DialogWindows.h"

#include "data/Log.h"
#include "gui/core/form.h"
#include "gui/core/messagebox.h"
#include "kestrel/common/FileChooser.h"
#include "kestrel/common/QuestionDialog.h"
#include "kestrel/common/SelectDialog.h"

namespace kestrel {

namespace {

// For a yes/no message the second button, No, is the default, so a stray Enter declines. A yes/no
// warning, for example, gives MsgBoxYesNo | MsgBoxDefButton2 | MsgBoxIconWarning; Icon::None adds
// no flag.
unsigned MessageBoxStyle(const QuestionWindows::Message& message) {
    unsigned style = message.yesNo ? gui::MsgBoxYesNo | gui::MsgBoxDefButton2 : gui::MsgBoxOK;
    switch (message.icon) {
        case QuestionWindows::Icon::Information:
            style |= gui::MsgBoxIconInformation;
            break;
        case QuestionWindows::Icon::Warning:
            style |= gui::MsgBoxIconWarning;
            break;
        case QuestionWindows::Icon::None:
            break;
    }
    return style;
}

// The answer of a window, or none (as if cancelled) when the window could not be made.
template <class Answer>
std::optional<Answer> Answered(std::string_view window, data::Result<std::optional<Answer>> run) {
    // The outer result tells failure, the inner optional tells cancel. A cancelled run therefore
    // leaves here as an empty optional without a log entry.
    if (run) return std::move(*run);
    data::Log(window, "ERROR", run.error());
    return std::nullopt;
}

}  // namespace

DialogWindows::DialogWindows(PostNamedAction post, KestrelSettings& settings)
    : post_(std::move(post)), settings_(settings) {}

bool DialogWindows::ShowMessage(const Message& message) {
    const int answer =
        gui::MsgBox(gui::CurrentForm(), message.title, message.text, MessageBoxStyle(message));
    // Only the agreeing button counts as true; whatever other code the box returns is a refusal.
    return message.yesNo ? answer == gui::DlgCmdYes : answer == gui::DlgCmdOK;
}

std::optional<std::string> DialogWindows::RunQuestion(std::string_view question,
                                                      std::string_view defaultAnswer,
                                                      bool password) {
    return Answered("AskQuestion", RunQuestionDialog(question, defaultAnswer, password, settings_));
}

std::optional<Selection> DialogWindows::RunSelect(std::string_view question,
                                                  const std::vector<std::string>& answers,
                                                  std::string_view defaultAnswer) {
    return Answered("AskSelect",
                    RunSelectDialog(question, answers, defaultAnswer, post_, settings_));
}

std::string DialogWindows::OpenFile(std::string_view title, std::string_view filter) {
    return ChooseFileToOpen(title, filter);
}

std::vector<std::string> DialogWindows::OpenFiles(std::string_view title, std::string_view filter) {
    return ChooseFilesToOpen(title, filter);
}

std::string DialogWindows::SaveFile(std::string_view title, std::string_view filter) {
    return ChooseFileToSave(title, filter);
}

std::string DialogWindows::ChooseFolder(std::string_view title, std::string_view startDirName) {
    // The qualifier picks the free function. A bare ChooseFolder would find this method first and
    // call itself without end.
    return kestrel::ChooseFolder(title, startDirName);
}

std::shared_ptr<Asker> InstallDialogAsker(RunOnGuiThread run, PostNamedAction post,
                                          DialogAskerServices services) {
    // `services.settings` has to be read here, before the next line moves `services` away.
    auto windows = std::make_shared<DialogWindows>(std::move(post), services.settings);
    auto dialogs = std::make_shared<DialogAsker>(std::move(windows), std::move(services));
    return SetAsker(std::make_shared<HandOverAsker>(std::move(dialogs), std::move(run)));
}

}  // namespace kestrel
