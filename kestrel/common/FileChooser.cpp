/*
 * Shows the system's file and folder dialogs over the current form and turns their outcome into
 * plain paths. The three file choosers share one helper and differ in the show method they hand it
 * and in the field they read afterwards. The folder chooser fills its own record, since it needs a
 * start folder in place of a filter.
 */
#include "kestrel/common/FileChooser.h"

#include <optional>

#include "data/Log.h"
#include "gui/core/commondialogs.h"
#include "gui/core/form.h"

namespace kestrel {

namespace {

using Show = data::Result<bool> (gui::FileDialog::*)(gui::FormBase*);

// The dialog's record after the user accepted it, none after cancel or failure.
std::optional<gui::FileDialog> Run(std::string_view title, std::string_view filter, Show show) {
    gui::FileDialog dialog;
    dialog.Title = std::string(title);
    dialog.Filter = std::string(filter);
    // `show` is a pointer to a member, so one body serves opening, multiple opening and saving.
    const data::Result<bool> accepted = (dialog.*show)(gui::CurrentForm());
    if (!accepted) {
        data::Log("FileDialog", "ERROR", accepted.error());
        return std::nullopt;
    }
    // Reached only when the dialog itself worked; false here means that the user cancelled, which
    // isn't logged.
    if (!*accepted) return std::nullopt;
    return dialog;
}

}  // namespace

std::string ChooseFileToOpen(std::string_view title, std::string_view filter) {
    auto chosen = Run(title, filter, &gui::FileDialog::ShowOpen);
    return chosen ? chosen->FilePath : std::string();
}

std::vector<std::string> ChooseFilesToOpen(std::string_view title, std::string_view filter) {
    auto chosen = Run(title, filter, &gui::FileDialog::ShowOpenMultiple);
    return chosen ? chosen->FilePaths : std::vector<std::string>();
}

std::string ChooseFileToSave(std::string_view title, std::string_view filter) {
    auto chosen = Run(title, filter, &gui::FileDialog::ShowSave);
    return chosen ? chosen->FilePath : std::string();
}

std::string ChooseFolder(std::string_view title, std::string_view startDirName) {
    gui::FileDialog dialog;
    dialog.Title = std::string(title);
    dialog.InitialDirPath = std::string(startDirName);
    const data::Result<bool> accepted = dialog.ShowBrowseFolder(gui::CurrentForm());
    if (!accepted) {
        data::Log("FileDialog", "ERROR", accepted.error());
        return {};
    }
    // The chosen folder comes back in FilePath, the same field the file dialogs use.
    return *accepted ? dialog.FilePath : std::string();
}

}  // namespace kestrel
