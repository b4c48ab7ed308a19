/*
 * Builds one run's objects on top of each other and gathers them, with the areas passed in, into
 * the context that the main window's run receives. The members' order in the class decides the
 * order of building and, reversed, of destruction.
 */
#include "kestrel/app/ProgramSession.h"

#include "kestrel/app/ViewTabs.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {

// The window parts and current paths are missing from this list but are default-built before the
// panes and navigation that take them.
ProgramSession::ProgramSession(ProgramAreas areas)
    : areaServices_(areas.tasks.Spawner(), areas.mail),
      booksTables_(AccountRegistry()),
      panes_(areaServices_.Context(), areas.paneBooks, booksTables_, current_, window_),
      navigation_(current_, panes_, window_),
      viewTabs_(std::make_unique<ProgramViewTabs>()),
      context_{.settings = kestrelSettings(),
               .books = AccountRegistry(),
               .booksTables = booksTables_,
               .files = FileTree(),
               .current = current_,
               .navigation = navigation_,
               .updates = areas.updates,
               .speech = areas.speech,
               .weather = areas.weather,
               .paneBooks = areas.paneBooks,
               .panes = panes_,
               .viewTabs = *viewTabs_,
               .window = window_,
               .tasks = areas.tasks,
               .area = areaServices_.Context(),
               .diary = areas.diary,
               .mail = areas.mail,
               .mailEngine = areas.mailEngine,
               .media = areas.media,
               .pdf = areas.pdf} {}

// Defaulted here, where ViewTabs.h is included: the header only declares ProgramViewTabs, and
// unique_ptr needs the whole type to delete it.
ProgramSession::~ProgramSession() = default;

}  // namespace kestrel
