#pragma once
// Deleting what the user picked: to the recycle bin, or for good when the settings say so. What
// the bin cannot take (no bin on its drive, as on network and some removable drives, or none at
// all) is named in one question and deleted for good only on Yes; nothing is lost unasked.

#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "data/File.h"

namespace kestrel {

class Asker;

// One file or folder of the mirror to delete (exactly one of the two is set).
struct TrashEntry {
    data::File* file = nullptr;
    data::Dir* dir = nullptr;

    std::string Path() const;
};

// What became of the entries: the paths gone (recycled or deleted for good), the paths the user
// kept when asked, and the errors of the entries that stayed against the user's wish.
struct TrashOutcome {
    std::vector<std::string> removed;
    std::vector<std::string> kept;
    std::vector<std::string> failures;
};

// Trashes every entry, then asks `asker` once about all the bin could not take.
TrashOutcome TrashAll(Asker& asker, const std::vector<TrashEntry>& entries);

// "Delete document [path]" for one path; several are counted and listed one a line.
std::string DeleteDocumentsQuestion(const std::vector<std::string>& paths);
// Names what the bin could not take, with the reason of the first, and asks to delete for good.
std::string DeleteForGoodQuestion(const std::vector<std::string>& paths, std::string_view reason);
// The lines of a list of paths in a question: each in brackets, the first ones only when the list
// is long, then how many more there are.
std::string ListedPaths(const std::vector<std::string>& paths);

}  // namespace kestrel
