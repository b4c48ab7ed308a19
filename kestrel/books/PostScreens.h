#pragma once
// The Post types tab's two views of the chart: the tree and the table, which edits it. The tree's
// menu runs the table's commands and its selection moves the table's current row; every change
// the table makes reloads the tree. Both share the tab's comment pane. The pages own them. GUI
// thread.

#include "data/Error.h"
#include "gui/controls/textedit.h"
#include "gui/core/container.h"

namespace kestrel {

struct BooksServices;

// Over the services' current books, or the built-in chart while none are current.
[[nodiscard]] data::Status BuildPostScreens(const BooksServices& services,
                                            gui::ContainerBase& treePage,
                                            gui::ContainerBase& tablePage, gui::TextEdit& comment);

}  // namespace kestrel
