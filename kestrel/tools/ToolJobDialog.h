#pragma once
// The dialogs of the saved file jobs, "Manage Search" and "Manage Rename": the list of jobs
// above the current one's fields, which change the settings record as they are typed, Add and
// Delete in the list's context menu (Insert and Delete keys), and the run button. The rules are
// the JobListEditor's; the dialog shows them. GUI thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "data/Dir.h"
#include "data/Error.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/tools/ToolListParts.h"
#include "kestrel/tools/core/ToolJobEditor.h"

namespace kestrel {

class Asker;

// Runs when a dialog has started (tests drive it from there).
using ToolDialogStarted = std::function<void(gui::Dialog&)>;

// The list of jobs as the dialog's table shows it: one column, the descriptions.
template <class Job>
using JobTableModel = EditorTableModel<JobListEditor<Job>>;

template <class Job>
class ToolJobDialog {
  public:
    // Runs the job (the run button), with the dialog open.
    using RunJob = std::function<void(const Job& job)>;

    // The dialog over the settings' list. `current` is the current folder (null: none), which Add
    // uses; with `forFolder` (the folder tree's command) its job becomes current, or a new one.
    // The first job of an empty list is made for the current folder, else for `firstDrive`.
    // Delete asks through `asker`.
    ToolJobDialog(data::List<Job>& jobs, const data::Dir* current, bool forFolder,
                  const data::Dir* firstDrive, WindowServices services, RunJob run);

    // Runs the dialog, owned by the current form, until it closes; an error only when it could
    // not be built, and then nothing was shown.
    data::Status Run(const ToolDialogStarted& started = {});

    const JobListEditor<Job>& Editor() const { return editor_; }

  private:
    static constexpr bool kRename = std::is_same_v<Job, DirRename>;
    static constexpr std::size_t kTexts = 11;

    gui::decl::Dialog Description();
    void Built(const ToolDialogStarted& started);
    gui::decl::Widget TextEdit(JobText field, int column, int row, int span = 1);
    void Select();
    void Show();
    void Edited(JobText field);
    void Add();
    void Delete();
    void MakeCurrent(int row);
    void RunCurrent();

    JobListEditor<Job> editor_;
    const data::Dir* current_;
    const bool forFolder_;
    Asker& asker_;
    WindowServices windows_;  // the font and the help
    const RunJob run_;
    const std::shared_ptr<JobTableModel<Job>> model_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    gui::TableView* table_ = nullptr;
    gui::Composite* fields_ = nullptr;
    std::array<gui::LineEdit*, kTexts> texts_{};
    gui::DateEdit *after_ = nullptr, *before_ = nullptr;
    gui::NumberEdit* digits_ = nullptr;
    gui::CheckBox* copy_ = nullptr;
    gui::PushButton *runButton_ = nullptr, *cancel_ = nullptr;
    // Set while the fields are set from the editor: no edit of the user's.
    bool showing_ = false;
};

extern template class ToolJobDialog<DirSearch>;
extern template class ToolJobDialog<DirRename>;

}  // namespace kestrel
