#pragma once
// The books' entries of the main window's File menu: "Account", which makes books, periods and
// booked documents where the user is, saves or discards the books' changes and opens a readable
// copy of the current books. GUI thread.

#include <functional>

#include "gui/core/menu.h"

namespace kestrel {

class BooksRegistry;

// What the entries reach of the window: the panes that make books, periods and documents where
// the user is.
struct BooksMenuLinks {
    std::function<void()> addDocument, insertPeriod, makeBooks;
};

// Appends the sub-menu to `file`, whose entries save, discard and copy the current books of
// `books`, which outlives the menu.
void AddBooksMenu(gui::Menu& file, BooksRegistry& books, BooksMenuLinks links);

}  // namespace kestrel
