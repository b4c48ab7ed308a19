#pragma once
// A program context of a test's own for the main window: the program's navigation and the
// process's settings, books, mirror and current values, with the update checks recorded in place
// of the download server's.

#include <vector>

#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {

class TestProgram final : public UpdateCheck {
  public:
    // Each check asked for, forced or not (GUI thread).
    void CheckForUpdate(bool force) override { checks.push_back(force); }

    // Builds and runs the main window over this context until it closes.
    void RunWindow() { RunMainWindow(context); }

    std::vector<bool> checks;
    ProgramNavigation navigation;
    ProgramTasks tasks;
    ProgramContext context{.settings = kestrelSettings(),
                           .books = AccountRegistry(),
                           .files = FileTree(),
                           .current = CurrentData(),
                           .navigation = navigation,
                           .updates = *this,
                           .tasks = tasks};
};

}  // namespace kestrel
