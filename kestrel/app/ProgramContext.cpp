/*
 * Forwards navigation calls to the program's free functions and gathers the services an area may
 * need into one context. The session makes its own navigation and side panes and takes the rest
 * from the areas handed in or from the program-wide accessors, so code given the context reaches
 * both the same way.
 */
#include "kestrel/app/ProgramContext.h"

#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

void ProgramNavigation::GotoDir(std::string_view path) {
    // The qualified name picks the free function; a bare GotoDir would find this member first and
    // call itself without end.
    kestrel::GotoDir(path);
}

void ProgramNavigation::GotoDirExpanded(std::string_view path) {
    kestrel::GotoDir(path);
    // Posted after the switch GotoDir posts, so the tree has selected the folder by then; a switch
    // refused or a missing folder opens nothing.
    std::string folder(path);
    // The folder is captured as a string because the caller's view may be gone when the posted
    // work runs.
    GUA([folder] {
        if (DataDirPath() == folder) ExpandDirInPanes(folder);
    });
}

void ProgramNavigation::GotoFile(std::string_view path) {
    kestrel::GotoFile(path);
}

void ProgramNavigation::GotoTab(std::initializer_list<int> candidates) {
    kestrel::GotoTab(candidates);
}

void ProgramNavigation::UpdateStatus() {
    kestrel::UpdateStatus();
}

}  // namespace kestrel

namespace kestrel {

// The context refers to navigation_ and panes_ of this same session, so it must not be used after
// the session ends.
ProgramSession::ProgramSession(ProgramAreas areas)
    : panes_(areas.paneBooks),
      context_{.settings = kestrelSettings(),
               .books = AccountRegistry(),
               .files = FileTree(),
               .current = CurrentData(),
               .navigation = navigation_,
               .updates = areas.updates,
               .speech = areas.speech,
               .weather = areas.weather,
               .paneBooks = areas.paneBooks,
               .panes = panes_,
               .tasks = areas.tasks,
               .diary = areas.diary,
               .mail = areas.mail,
               .mailEngine = areas.mailEngine,
               .media = areas.media,
               .pdf = areas.pdf} {}

}  // namespace kestrel
