#pragma once
// The disk-usage dialog of a folder: the walk on a task of its own while the dialog shows running
// totals, then the rows listed by size with the filters of the settings. The rules are the
// DiskUsageEditor's; the dialog shows them. GUI thread only.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "data/Dir.h"
#include "data/Error.h"
#include "gui/controls/combobox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/files/TotalsDialogs.h"
#include "kestrel/files/core/DiskUsageEditor.h"

namespace kestrel {

class DiskUsageDialog {
  public:
    // The dialog of `dir`, whose walk refreshes folders older than `msec`, over the settings
    // record and document types of `area`, which outlives it.
    DiskUsageDialog(const AreaContext& area, data::Dir& dir, std::int64_t msec, GotoPath gotoPath);

    // Runs the dialog, owned by the current form, until it closes and the walk has stopped; an
    // error only when the dialog could not be built, and then nothing was shown. `started` (for
    // tests) runs once the dialog runs.
    data::Status Run(const DialogStarted& started = {});

  private:
    gui::decl::Dialog Description();
    void Built(const DialogStarted& started);
    // The walk's reports, on the GUI thread while the dialog is open.
    void ShowRunning(bool ended);
    void Choose(DiskUsageEditor::Filter filter);
    void ShowTypes();
    void ListRows();
    const PathTotal* Current() const;
    void GoTo();
    void CloseAndGoTo();
    void Open();
    void ShowTotal();

    FileTypeRegistry& registry_;
    KestrelSettings& settings_;  // the font of the dialog and of its totals
    data::Dir& dir_;
    const std::int64_t msec_;
    const GotoPath gotoPath_;
    const DiskFigures disk_;
    DiskUsageEditor editor_;
    const std::shared_ptr<PathTotalTableModel> model_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    // The dialog as the walk's reports reach it: taken on the GUI thread.
    gui::WeakRef<gui::Dialog> shown_;
    std::array<gui::LineEdit*, 6> fields_{};
    std::array<gui::ComboBox*, DiskUsageEditor::kFilters> filters_{};
    gui::PushButton *types_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
    gui::TableView* table_ = nullptr;
    // A report of the walk waits for the GUI thread: later ones until then are dropped.
    std::atomic<bool> pending_{false};
    std::thread walk_;
};

}  // namespace kestrel
