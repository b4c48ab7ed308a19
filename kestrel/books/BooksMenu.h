#pragma once
// The books' entries of the main window's File menu: "Account", which makes books, periods and
// booked documents where the user is, saves or discards the books' changes and opens a readable
// copy of the current books. GUI thread.

#include <functional>

#include "gui/core/menu.h"

namespace kestrel {

class BooksRegistry;
class KestrelSettings;

// What the entries reach of the window: the panes that make books, periods and documents where
// the user is.
struct BooksMenuLinks {
    std::function<void()> addDocument, insertPeriod, makeBooks;
};

// Appends the sub-menu to `file`, whose entries save, discard and copy the current books of
// `books`; its icon is the money of the settings' unit. Both outlive the menu.
void AddBooksMenu(gui::Menu& file, BooksRegistry& books, KestrelSettings& settings,
                  BooksMenuLinks links);

}  // namespace kestrel
