#pragma once
// What the program's areas reach of the running program: made once by RunKestrel, handed down to
// the main window and through it to what it builds; a test makes its own. Every member is a
// service the program needs, so none is optional, and each outlives the main window's run.

#include "data/Dir.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Navigation.h"
#include "kestrel/shell/core/UpdateCheck.h"

namespace kestrel {

struct ProgramContext {
    KestrelSettings& settings;  // the settings record
    BooksRegistry& books;       // the open books and the current ones
    data::DirTree& files;       // the program's mirror of the folders
    CurrentPaths& current;      // the current folder and file, which screens subscribe to
    Navigation& navigation;     // to a folder, a file, a main tab; the status line
    UpdateCheck& updates;       // the software update checks
    ProgramTasks& tasks;        // the background tasks, joined before the program ends
};

// The program's navigation over its current folder and file and its main window.
class ProgramNavigation final : public Navigation {
  public:
    void GotoDir(std::string_view path) override;
    void GotoFile(std::string_view path) override;
    void GotoTab(std::initializer_list<int> candidates) override;
    void UpdateStatus() override;
};

}  // namespace kestrel
