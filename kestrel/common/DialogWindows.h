#pragma once
// The windows behind the program's questions (Ask.h): message boxes, the question and selection
// windows and the system's file and folder choosers, each modal to the current form. They run
// on the GUI thread; InstallDialogAsker puts them behind the Ask functions for every thread.

#include <memory>

#include "kestrel/common/core/ComboBox.h"
#include "kestrel/common/core/DialogAsker.h"
#include "kestrel/common/core/HandOverAsker.h"

namespace kestrel {

class DialogWindows : public QuestionWindows {
  public:
    // `post` hands the keep-open steps of the selection window's filter to the GUI thread; the
    // windows take the font of `settings`, which outlives them.
    DialogWindows(PostNamedAction post, KestrelSettings& settings);

    bool ShowMessage(const Message& message) override;
    std::optional<std::string> RunQuestion(std::string_view question,
                                           std::string_view defaultAnswer, bool password) override;
    std::optional<Selection> RunSelect(std::string_view question,
                                       const std::vector<std::string>& answers,
                                       std::string_view defaultAnswer) override;
    std::string OpenFile(std::string_view title, std::string_view filter) override;
    std::vector<std::string> OpenFiles(std::string_view title, std::string_view filter) override;
    std::string SaveFile(std::string_view title, std::string_view filter) override;
    std::string ChooseFolder(std::string_view title, std::string_view startDirName) override;

  private:
    PostNamedAction post_;
    KestrelSettings& settings_;
};

// Installs the dialogs as the program's asker: every question is handed whole to the GUI thread
// by `run` (the shell's GUI), and the selection window's keep-open steps go through `post` (the
// shell's GUAS). Returns the asker it replaces.
std::shared_ptr<Asker> InstallDialogAsker(RunOnGuiThread run, PostNamedAction post,
                                          DialogAskerServices services);

}  // namespace kestrel
