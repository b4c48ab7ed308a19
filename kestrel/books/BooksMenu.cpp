#include "kestrel/books/BooksMenu.h"

#include <string>
#include <utility>

#include "data/Error.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {
namespace {

// The current books written as plain JSON beside their file, opened for editing in a view tab;
// nothing without current books (and a failed write shows nothing either).
void OpenBooksDebugCopy(const BooksRegistry& books) {
    if (data::Result<std::string> path = DebugJSON(books)) {
        StartInViewTab(ViewCommand{"edit", "", {*path}}, "Accounting", *path);
    }
}

// An entry with its key.
void AddKeyedEntry(gui::Menu& menu, std::string text, std::string_view icon,
                   std::function<void()> run, int key) {
    gui::ActionPtr entry = NewEntry(std::move(text), icon, {gui::ModControl, gui::Key(key)});
    entry->Triggered().Attach(std::move(run));
    AddEntry(menu, entry);
}

}  // namespace

void AddBooksMenu(gui::Menu& file, BooksRegistry& books, BooksMenuLinks links) {
    auto account = AddSubMenu(file, "&Account", "money");
    AddMenuItem(*account, "Create Account &Document", std::move(links.addDocument), "list");
    AddMenuItem(*account, "Create Account &Period", std::move(links.insertPeriod), "calendar");
    AddMenuItem(*account, "Create Account &DB", std::move(links.makeBooks), "database");
    AddKeyedEntry(
        *account, "Save DB changes", "save", [&books] { SaveAccounts(books); }, 'S');
    AddKeyedEntry(
        *account, "Discard DB changes", "undo", [&books] { ReloadAccounts(books); }, 'Z');
    AddMenuItem(
        *account, "Debug Account DB", [&books] { OpenBooksDebugCopy(books); }, "repair");
}

}  // namespace kestrel
