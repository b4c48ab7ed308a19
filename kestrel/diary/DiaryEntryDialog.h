#pragma once
// The entry dialog: an entry's time, place and markdown text. While the user types, the text is
// shown as a page a second after the last keystroke, once for a burst of typing; a preview that
// falls due after the dialog has closed does nothing, so the page shown stays. The rules are the
// DiaryEntryEditor's; the dialog shows them. GUI thread only.

#include <functional>
#include <memory>
#include <string_view>

#include "data/Error.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/textedit.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "kestrel/common/RefreshTasks.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/diary/core/DiaryEditors.h"

namespace kestrel {

// Shows a text as the diary's page, on the GUI thread.
using DiaryPreview = std::function<void(std::string_view text)>;

class DiaryEntryDialog {
  public:
    static constexpr auto kPreviewDelay = std::chrono::seconds(1);

    // In the settings' font, its help asking through the services' asker; they outlive it.
    DiaryEntryDialog(DiaryEntry& entry, WindowServices services, DiaryPreview preview)
        : editor_(entry), services_(services), preview_(std::move(preview)) {}

    // Runs the dialog, owned by the current form: gui::DlgCmdOK when accepted (the values are
    // written), gui::DlgCmdCancel otherwise; an error only when it could not be built. `started`
    // (for tests) runs once the dialog runs.
    data::Result<int> Run(const std::function<void(gui::Dialog&)>& started = {});

  private:
    gui::decl::Dialog Description();
    void Built(const std::function<void(gui::Dialog&)>& started);
    void Submit();

    DiaryEntryEditor editor_;
    WindowServices services_;
    DiaryPreview preview_;
    gui::Dialog* dialog_ = nullptr;
    gui::DateEdit* when_ = nullptr;
    gui::LineEdit* where_ = nullptr;
    gui::TextEdit* what_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
    // Made once the dialog exists; its tasks are stopped and joined before the dialog object
    // goes.
    std::unique_ptr<RefreshTasks> previews_;
};

data::Result<int> RunDiaryEntryDialog(DiaryEntry& entry, WindowServices services,
                                      DiaryPreview preview,
                                      const std::function<void(gui::Dialog&)>& started = {});

}  // namespace kestrel
