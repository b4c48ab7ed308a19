#pragma once
// The topic dialog: the short name and the markdown text of one topic. The rules are the
// DiaryTopicEditor's; the dialog shows them. GUI thread only.

#include <functional>

#include "data/Error.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/textedit.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "kestrel/diary/core/DiaryEditors.h"

namespace kestrel {

class KestrelSettings;

class DiaryTopicDialog {
  public:
    // In the font of `settings`, which outlives the dialog.
    DiaryTopicDialog(DiaryTopic& topic, KestrelSettings& settings)
        : editor_(topic), settings_(settings) {}

    // Runs the dialog, owned by the current form: gui::DlgCmdOK when accepted (the values are
    // written), gui::DlgCmdCancel otherwise; an error only when it could not be built. `started`
    // (for tests) runs once the dialog runs.
    data::Result<int> Run(const std::function<void(gui::Dialog&)>& started = {});

  private:
    gui::decl::Dialog Description();
    void Submit();

    DiaryTopicEditor editor_;
    KestrelSettings& settings_;
    gui::Dialog* dialog_ = nullptr;
    gui::LineEdit* id_ = nullptr;
    gui::TextEdit* what_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
};

data::Result<int> RunDiaryTopicDialog(DiaryTopic& topic, KestrelSettings& settings,
                                      const std::function<void(gui::Dialog&)>& started = {});

}  // namespace kestrel
