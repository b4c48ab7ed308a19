#pragma once
// An area context for an area's tests: the settings record, asker and speech the test gives (or
// the installed asker and speech), the installed GUI hand-over, a status bar and a mirror of the
// folders of its own, the program's clock, the test's task starter (by default tasks run at once),
// the program's document types, no books and no mail.

#include <functional>
#include <utility>

#include "data/Dir.h"
#include "data/Time.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/StatusBar.h"

namespace kestrel {

class TestAreaContext {
  public:
    TestAreaContext(
        KestrelSettings& settings, Asker& asker, Assist& speech,
        TaskStarter tasks = [](std::function<void()> task) { task(); })
        : TestAreaContext(settings, asker, speech, std::move(tasks), nullptr) {}
    explicit TestAreaContext(KestrelSettings& settings)
        : TestAreaContext(settings, installedAsker_, installedSpeech_) {}
    // Over a mirror of the test's (the program's, say).
    TestAreaContext(KestrelSettings& settings, data::DirTree& files)
        : TestAreaContext(
              settings, installedAsker_, installedSpeech_,
              [](std::function<void()> task) { task(); }, &files) {}
    TestAreaContext(const TestAreaContext&) = delete;
    TestAreaContext& operator=(const TestAreaContext&) = delete;

    AreaContext& Context() { return context_; }
    StatusBar& Status() { return status_; }

  private:
    TestAreaContext(KestrelSettings& settings, Asker& asker, Assist& speech, TaskStarter tasks,
                    data::DirTree* files)
        : context_{.settings = settings,
                   .asker = asker,
                   .speech = speech,
                   .gui = gui_,
                   .status = status_,
                   .clock = [] { return data::Now(); },
                   .tasks = std::move(tasks),
                   .files = files ? *files : ownFiles_,
                   .types = FileTypes()} {}

    InstalledAsker installedAsker_;
    InstalledAssist installedSpeech_;
    GuiHandOver gui_;
    StatusBar status_;
    data::DirTree ownFiles_;
    AreaContext context_;
};

}  // namespace kestrel
