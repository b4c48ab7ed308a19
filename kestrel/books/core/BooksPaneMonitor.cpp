/*
 * A background thread polls the current folder once per tick and passes it to a watch, which
 * searches it for books after it has stayed the same long enough. The callback hears only outcomes
 * that differ from the last one told. Recheck requests arrive through an atomic flag, so only the
 * monitor's thread touches the watch.
 */
#include "kestrel/books/core/BooksPaneMonitor.h"

#include <utility>

#include "data/Dir.h"
#include "data/Interval.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksFolders.h"

namespace kestrel {

bool FolderLiesInBooks(std::string_view folder) {
    if (folder.empty()) return false;
    data::Dir* dir = data::LibraryDirTree().ExistingDir(folder);
    return dir && FindAccountDatabaseUp(dir);
}

std::optional<bool> BooksFolderWatch::Tick(const std::string& folder,
                                           const std::function<bool(std::string_view)>& inBooks) {
    if (folder != folder_) {
        folder_ = folder;
        ticks_ = 0;
        return std::nullopt;
    }
    std::optional<bool> change;
    // Equality gives one search per settled folder: nine ticks raise the count from 0 to 9, the
    // tenth searches, and later ones skip this until Recheck lowers the count to 9.
    if (ticks_ == kSettledTicks) {
        const bool found = !folder_.empty() && inBooks(folder_);
        if (found != shown_) {
            shown_ = found;
            change = found;
        }
    }
    ++ticks_;
    return change;
}

BooksPaneMonitor::BooksPaneMonitor(BooksPaneMonitorServices services,
                                   std::chrono::milliseconds tick)
    : thread_([this, services = std::move(services), tick](data::StopToken stop) {
          BooksFolderWatch watch(services.currentFolder());
          while (data::WaitForInterval(tick, stop)) {
              // The flag is cleared before the search, so a request made during it survives for
              // the next tick.
              if (recheck_.exchange(false)) watch.Recheck();
              if (auto shown = watch.Tick(services.currentFolder(), services.inBooks))
                  services.showBookings(*shown);
          }
      }) {}

}  // namespace kestrel
