#pragma once
// A page of the main window's tabs as an area hands it to the window: its title, icon, look, the
// build of its contents and what it does each time it shows. The window adds the rows in their
// order and builds a page's contents the first time the page shows (kestrel/app's TabTable.h);
// sub-tabs (the View tab's pages) use the same rows.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gui/containers/tabwidget.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {

struct TabRow {
    std::string title;
    std::string icon;
    Box box = Box::Default;
    std::uint32_t background = kNoBackground;
    // Builds the page's contents; empty for a page with no contents yet.
    std::function<void(gui::TabPage&)> build;
    // The page's name in the saved layout; empty: its title.
    std::string name;
    // Runs each time the page becomes the current one, once its contents are built; may be empty.
    std::function<void()> shown;
    // The status line's text while the page is the current main tab (none: the line stays as it
    // is); empty: the window's own text.
    std::function<std::optional<std::string>()> status;
};

// A tab widget of sub-pages, named for the saved layout.
gui::TabWidget* NewTabs(gui::ContainerBase& parent, std::string name);
// A page's empty view above a comment box of that name, which keeps its size below the view.
gui::TextEdit* AddViewAboveComment(gui::ContainerBase& page, std::string commentName);

}  // namespace kestrel
