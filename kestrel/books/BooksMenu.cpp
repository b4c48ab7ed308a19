#include "kestrel/books/BooksMenu.h"

#include <string>
#include <utility>

#include "data/Error.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Resource.h"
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

}  // namespace

void AddBooksMenu(gui::Menu& file, BooksRegistry& books, KestrelSettings& settings,
                  BooksMenuLinks links) {
    auto account = AddSubMenu(file, "&Account", MoneyIcon(settings));
    AddMenuItem(*account, "Create Account &Document", std::move(links.addDocument), "list");
    AddMenuItem(*account, "Create Account &Period", std::move(links.insertPeriod), "calendar");
    AddMenuItem(*account, "Create Account &DB", std::move(links.makeBooks), "database");
    AddMenuItem(*account, "Save DB changes", [&books] { SaveAccounts(books); }, "save",
                {gui::ModControl, gui::Key('S')});
    AddMenuItem(*account, "Discard DB changes", [&books] { ReloadAccounts(books); }, "undo",
                {gui::ModControl, gui::Key('Z')});
    AddMenuItem(
        *account, "Debug Account DB", [&books] { OpenBooksDebugCopy(books); }, "repair");
}

}  // namespace kestrel
