#pragma once
// "Manage Backup": the backup definitions of the settings in a table above the current one's
// title, folder, destination and status. Definitions are edited and stored only; the Start, Stop
// and Pause buttons do nothing. The rules are the BackupEditor's; the dialog shows them. GUI
// thread only.

#include <memory>

#include "data/Error.h"
#include "gui/controls/lineedit.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/tools/ToolJobDialog.h"
#include "kestrel/tools/ToolListParts.h"
#include "kestrel/tools/core/BackupEditor.h"

namespace kestrel {

class BackupDialog {
  public:
    // Add and Delete ask through `asker`.
    BackupDialog(data::List<Backup>& backups, WindowServices services);
    // Runs the dialog, owned by the current form, until it closes; an error only when it could
    // not be built, and then nothing was shown.
    data::Status Run(const ToolDialogStarted& started = {});

  private:
    gui::decl::Dialog Description();
    void Built(const ToolDialogStarted& started);
    void Select();
    void Show();
    void Add();
    void Delete();

    BackupEditor editor_;
    Asker& asker_;
    WindowServices windows_;  // the font and the help
    const std::shared_ptr<EditorTableModel<BackupEditor>> model_;
    gui::Dialog* dialog_ = nullptr;
    gui::TableView* table_ = nullptr;
    gui::LineEdit *title_ = nullptr, *files_ = nullptr, *destination_ = nullptr;
    gui::PushButton* ok_ = nullptr;
    // Set while the fields are set from the editor: no edit of the user's.
    bool showing_ = false;
};

// Manage ▸ "Backup": outside debug mode the note that it is still to come; in debug mode the
// editor over the settings' definitions.
data::Status ManageBackups(const AreaContext& context, const ToolDialogStarted& started = {});

}  // namespace kestrel
