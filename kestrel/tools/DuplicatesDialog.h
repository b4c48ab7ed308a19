#pragma once
// "Manage Duplicates": the search folders of the settings in a table, the options, and the
// "Search" button, which gathers the folders' files and checks them on tasks behind two progress
// windows, reporting on the status line, then shows the pairs (DuplicateResults). The button
// works once a dialog; closing the dialog stops a search still running. The folder list's rules
// are the DuplicatesEditor's. GUI thread only.

#include <memory>
#include <string>

#include "data/Dir.h"
#include "data/Error.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/tools/ToolJobDialog.h"
#include "kestrel/tools/ToolListParts.h"
#include "kestrel/tools/core/DuplicatesEditor.h"

namespace kestrel {

// The state of one search, shared with its tasks.
struct DuplicateSearchState;

class DuplicatesDialog {
  public:
    // Over the context's settings record (its search folders and options, and its "done" sound,
    // read when the result list opens), mirror, asker and speech.
    explicit DuplicatesDialog(const AreaContext& context);
    ~DuplicatesDialog();
    DuplicatesDialog(const DuplicatesDialog&) = delete;
    DuplicatesDialog& operator=(const DuplicatesDialog&) = delete;

    // Runs the dialog, owned by the current form, until it closes; an error only when it could
    // not be built, and then nothing was shown.
    data::Status Run(const ToolDialogStarted& started = {});
    // The status line's text as last set.
    std::string Status() const;

  private:
    gui::decl::Dialog Description();
    void Built(const ToolDialogStarted& started);
    void Add();
    void Edit();
    void Delete();
    void Search();
    // The steps of a search; false when it ended early.
    bool Gather();
    bool Check();

    DuplicatesEditor editor_;
    data::DirTree& tree_;
    Asker& asker_;
    WindowServices windows_;  // the font and the help
    Assist& speech_;
    GuiHandOver& gui_;
    const std::string& doneSound_;
    const std::shared_ptr<EditorTableModel<DuplicatesEditor>> model_;
    const std::shared_ptr<DuplicateSearchState> search_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    gui::TableView* table_ = nullptr;
    gui::CheckBox *recursive_ = nullptr, *byName_ = nullptr, *byContent_ = nullptr,
                  *deleteEnabled_ = nullptr;
    gui::PushButton *searchButton_ = nullptr, *cancel_ = nullptr;
    gui::LineEdit* status_ = nullptr;
};

// Manage ▸ "Duplicates" over the settings' search folders.
data::Status ManageDuplicates(const AreaContext& context, const ToolDialogStarted& started = {});

}  // namespace kestrel
