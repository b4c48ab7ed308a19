#pragma once
// Every use the books make of the folder mirror, in one place: finding a folder node by path,
// the upward and downward search for the books file, making folders and rescanning one.

#include <string_view>

#include "data/Time.h"

namespace data {
class Dir;
class File;
}  // namespace data

namespace kestrel {

class MailFolders;

// The node of a folder path; with `create` the missing levels are made on disk and in the mirror.
// Null when the path can't be found or made.
data::Dir* BooksFolderByName(std::string_view path, bool create);
// The node of an existing folder path as the mirror knows it, listed only when it never was (a
// folder switch asks for its books without a listing of its own); null for a missing folder.
data::Dir* BooksKnownFolder(std::string_view path);
// The first file of that name and extension in the folder or one of its ancestors, among the
// entries already scanned; names compare ignoring case and surrounding blanks, dots, colons and
// slashes.
data::File* BooksFindFileUp(data::Dir* dir, std::string_view name, std::string_view ext);
// The file of that name and extension in the folder itself, among the entries already scanned.
data::File* BooksFindFileIn(data::Dir* dir, std::string_view name, std::string_view ext);
// The first file of that name and extension in the folder's sub-folders (not the folder itself),
// depth first, scanning folders not scanned yet.
data::File* BooksFindFileBelow(data::Dir* dir, std::string_view name, std::string_view ext);
// Makes the folder and its missing parents on disk; false on failure.
bool BooksMakeFolders(std::string_view path);
// Scans the folder again from disk, in the books' lookup tree too when it is another tree's.
void BooksRefreshFolder(data::Dir* dir);
// Whether the folder holds mail (an account's mails folder, a folder directly below one or a mail
// message folder), as the mail engine's folders tell; no books are made there. Without the mail
// engine no folder is a mail folder.
bool BooksIsMailFolder(const data::Dir* dir, const MailFolders* mail);
// The modification time of a file; the zero time when it can't be read.
data::Time BooksFileModified(std::string_view path);
// The name and full path of a node.
std::string_view BooksFolderName(const data::Dir* dir);
std::string_view BooksFolderPath(const data::Dir* dir);
// The full path of a file entry and the folder that holds it.
std::string_view BooksFilePath(const data::File* file);
data::Dir* BooksFileFolder(const data::File* file);

}  // namespace kestrel
