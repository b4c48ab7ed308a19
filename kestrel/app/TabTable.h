#pragma once
// The main window's tab table. Each area hands the window rows (kestrel/common/TabRow.h), one a
// tab page. The window adds the rows in their order and builds a page's contents the first time
// the page shows, so the window starts with what it shows and a page seen later costs its windows
// then. Sub-tabs (the View tab's pages) use the same table.

#include <functional>
#include <utility>
#include <vector>

#include "gui/containers/mainwindow.h"
#include "gui/containers/tabwidget.h"
#include "kestrel/common/TabRow.h"

namespace kestrel {

// The pages whose contents are still to be built, of every tab widget of the window; owned by
// the window's run. GUI thread.
class UnbuiltPages {
  public:
    // Adds the row's page at the end of the tabs; its contents wait for its first show.
    gui::TabPage* Add(gui::TabWidget& tabs, TabRow row);
    // Builds the contents of the current page of `tabs` when they are still to come; their saved
    // sizes and sub-tabs come back as they would have at the start. Whether it built them.
    bool BuildCurrent(gui::TabWidget& tabs);
    // Whether the page's contents are still to be built.
    bool Waiting(const gui::TabPage* page) const;

  private:
    std::vector<std::pair<gui::TabPage*, std::function<void(gui::TabPage&)>>> pages_;
};

// Builds the shown page of `tabs` when it is still to be built, in one layout pass of `window`.
void BuildShownPage(gui::MainWindow& window, UnbuiltPages& pages, gui::TabWidget& tabs);

}  // namespace kestrel
