/*
 * Keeps each tab page's builder beside the page's address until the page is first shown. Add makes
 * the page at once and stores its builder; BuildCurrent later finds the entry by address, removes
 * it and runs it. BuildShownPage wraps that step in a suspended layout and then places the new
 * contents itself.
 */
#include "kestrel/app/TabTable.h"

#include <algorithm>

#include "data/Log.h"
#include "gui/core/application.h"

namespace kestrel {

gui::TabPage* UnbuiltPages::Add(gui::TabWidget& tabs, TabRow row) {
    gui::TabPage* page =
        row.name.empty() ? AddTabPage(tabs, std::move(row.title), row.icon, row.box, row.background)
                         : AddTabPage(tabs, std::move(row.title), std::move(row.name), row.icon,
                                      row.box, row.background);
    // A row without a builder is never listed, so Waiting is false for its page from the start.
    if (row.build) {
        pages_.emplace_back(page, std::move(row.build));
    }
    return page;
}

bool UnbuiltPages::BuildCurrent(gui::TabWidget& tabs) {
    if (tabs.CurrentIndex() < 0) {
        return false;
    }
    gui::TabPage* current = &tabs.Pages()->At(tabs.CurrentIndex());
    auto unbuilt = std::find_if(pages_.begin(), pages_.end(),
                                [current](const auto& entry) { return entry.first == current; });
    if (unbuilt == pages_.end()) {
        return false;
    }
    // Taken out and erased before it runs: a builder that adds sub-tab rows to this same list may
    // reallocate it, which would invalidate the iterator.
    auto contents = std::move(unbuilt->second);
    pages_.erase(unbuilt);
    contents(*current);
    // Restored only now, as the contents must exist to take their state. A failure is logged and
    // the page still counts as built.
    if (gui::App().Settings()) {
        if (auto restored = current->RestoreState(); !restored) {
            data::Log("RestoreState", current->Name(), "ERROR", restored.error().Text());
        }
    }
    return true;
}

bool UnbuiltPages::Waiting(const gui::TabPage* page) const {
    return std::any_of(pages_.begin(), pages_.end(),
                       [page](const auto& entry) { return entry.first == page; });
}

void BuildShownPage(gui::MainWindow& window, UnbuiltPages& pages, gui::TabWidget& tabs) {
    const int shown = tabs.CurrentIndex();
    // Tested before suspending, so returning to a built page costs no layout work.
    if (shown < 0 || !pages.Waiting(&tabs.Pages()->At(shown))) {
        return;
    }
    window.SetSuspended(true);
    (void)pages.BuildCurrent(tabs);
    window.SetSuspended(false);
    // The page kept its size, so the window's layout pass leaves it be: its new contents are
    // placed here, or they stay where they were made, at no size.
    gui::TabPage& page = tabs.Pages()->At(shown);
    if (gui::Layout* layout = page.Layout()) {
        if (auto placed = layout->Update(false); !placed) {
            data::Log("BuildShownPage", page.Name(), "ERROR", placed.error().Text());
        }
    }
}

}  // namespace kestrel
