#pragma once
// Loading, saving and creating books, the registry's operations and the lookup from a folder to
// its books and period. The books file "Accounting.Bookings.kst" is a compressed data file; every
// save of changed books first copies the file to a dated backup, then writes through the atomic
// replace, so a failed write leaves the file as it was.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/files/core/MailFolders.h"

namespace data {
class Dir;
class File;
}  // namespace data

namespace kestrel {

// The path of the books file a folder would hold.
std::string FileNameAccountDatabase(const data::Dir* dir);
// The registry key of a folder's books: the books file as found in the folder (its spelling on
// disk), else the path FileNameAccountDatabase builds.
std::string AccountDatabaseKey(data::Dir* dir);
// The books file in the folder or the nearest of its ancestors, among the entries the mirror has
// scanned; null when there is none.
data::File* FindAccountDatabaseUp(data::Dir* dir);
// Whether the path names a books file (not a dated backup).
bool FileIsAccountDatabase(std::string_view path);

// Loads and registers the folder's books unless they are registered; does not make them current.
// Null when the file can't be read (a warning, once until the file changes).
std::shared_ptr<Account> LoadAccountDatabase(BooksRegistry& registry, data::Dir* dir);
// Drops the folder's books from the registry and loads them again.
std::shared_ptr<Account> ReloadAccountDatabase(BooksRegistry& registry, data::Dir* dir);
// Writes the folder's registered books when they changed.
void SaveAccountDatabase(BooksRegistry& registry, data::Dir* dir);
// Saves every registered books that changed.
void SaveAccounts(BooksRegistry& registry);
// Discards all unsaved changes after a confirmation.
void ReloadAccounts(BooksRegistry& registry);
// Writes the current books as plain JSON to "Accounting.JSON" in their folder; its path.
data::Result<std::string> DebugJSON(const BooksRegistry& registry);

// Makes the books current (null: none) and rebuilds their indexes (books without a company get
// their folder's ID as CompanyID), then tells the registry's subscribers (TellCurrent).
void ReloadAccount(BooksRegistry& registry, std::shared_ptr<Account> books);

// The create wizard for a folder; the mail engine's folders (none without mail) are refused.
void CreateAccountDatabase(BooksRegistry& registry, data::Dir* dir, const MailFolders* mail);

// The books of a folder with its label words and period ID.
struct BooksOfDir {
    std::shared_ptr<Account> books;
    std::string labelWords;
    std::string periodID;
};
BooksOfDir AccountOfDir(BooksRegistry& registry, data::Dir* dir);

// How books are written to their file; tests replace it to make a write fail.
using BooksWriter = std::function<data::Status(std::string_view path, const Account& books)>;
BooksWriter SetBooksWriter(BooksWriter writer);  // empty: the data-file writer

}  // namespace kestrel
