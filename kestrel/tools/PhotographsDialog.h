#pragma once
// "Manage Photographs": the import and storage folders, the date window and the options of the
// settings, a camera's "DCIM" folder offered when the dialog opens, and " OK", which starts the
// import's run on a worker task that shows its progress in the "Copy" box and closes the dialog
// at its end. The run and the camera scan reach the dialog only through weak references, so a
// closed dialog gets no calls; a run still going when the dialog closes goes on to its end. GUI
// thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "data/Dir.h"
#include "data/Error.h"
#include "data/StoppableThread.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/imageview.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/tools/ToolJobDialog.h"

namespace kestrel {

// Where a stored photograph's folder becomes the current folder; called on the GUI thread.
using PhotoFolderShown = std::function<void(const std::string& dir)>;

// The state of one dialog, shared with its tasks.
struct PhotoDialogState;

class PhotographsDialog {
  public:
    // Over the context's settings record (its photograph section, whose defaults are applied
    // here, and its "done" sound, read as a run starts), mirror, asker and speech.
    PhotographsDialog(const AreaContext& context, PhotoFolderShown shown);
    ~PhotographsDialog();
    PhotographsDialog(const PhotographsDialog&) = delete;
    PhotographsDialog& operator=(const PhotographsDialog&) = delete;

    // Runs the dialog, owned by the current form, until it closes and its tasks have ended; an
    // error only when it could not be built, and then nothing was shown.
    data::Status Run(const ToolDialogStarted& started = {});
    // The From, To and Done lines as last set.
    std::array<std::string, 3> ProgressLines() const;

  private:
    gui::decl::Dialog Description();
    void Built(const ToolDialogStarted& started);
    void ChooseFolder(const char* question, gui::LineEdit& line);
    void Submit();
    void Ok();
    void StartCameraScan();
    // Serves the GUI thread's messages until both tasks have ended.
    void WaitForTasks();

    PhotographSettings& settings_;
    data::DirTree& tree_;
    PhotoFolderShown shown_;
    Asker& asker_;
    WindowServices windows_;  // the font and the help
    Assist& speech_;
    GuiHandOver& gui_;
    const bool& readExif_;
    const std::string& doneSound_;
    const std::shared_ptr<PhotoDialogState> state_;
    data::StoppableThread cameraScan_, worker_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    gui::LineEdit *importDir_ = nullptr, *storageDir_ = nullptr;
    gui::DateEdit *since_ = nullptr, *until_ = nullptr;
    gui::CheckBox *keepOriginal_ = nullptr, *noDoubles_ = nullptr, *confirm_ = nullptr;
    gui::PushButton *importChoice_ = nullptr, *storageChoice_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
    gui::ImageView* camera_ = nullptr;
    std::array<gui::LineEdit*, 3> progress_{};
};

// Manage ▸ "Photographs" over the settings' section.
data::Status ManagePhotographs(const AreaContext& context, PhotoFolderShown shown,
                               const ToolDialogStarted& started = {});

}  // namespace kestrel
