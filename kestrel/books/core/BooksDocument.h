#pragma once
// Where a booking's document lies. Books may be shared, and a stored document is only text: it
// could name any file on the machine, climb out of the books' folder with "..", or end in the
// "!" that makes the file panes open what they select. Every screen that views, edits or selects
// a booking's document asks here first, and only a file inside the books' folder is ever used.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

class Account;

// The full path of a stored document below the books' folder `booksDir`: separators "\" or "/",
// "." and ".." resolved, trailing "!" dropped; a full path is taken only when it begins with the
// folder's own. None when the document is blank, names the folder itself, is any other full path
// (a drive, a share, a root) or climbs above the folder.
std::optional<std::string> DocumentInsideBooks(std::string_view booksDir,
                                               std::string_view document);

// The same for the books' own folder; a document that lies outside is told to the user ("Document
// lies outside the books: <document>") and none comes back. A blank document is no document and
// is not told.
std::optional<std::string> UsableDocument(const Account& books, std::string_view document);

}  // namespace kestrel
