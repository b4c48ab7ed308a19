#pragma once
// The walk of a saved file search over the folder mirror: which folders have their files tested
// (CheckDir), which files are found (CheckFile), and the walk itself, which re-reads every folder
// it visits. Each run fills a SearchRun of its own, so a walk that ends after a newer one started
// never writes into the newer one's state.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "data/File.h"
#include "data/Time.h"
#include "kestrel/common/core/ManageRecords.h"

namespace kestrel {

// The state of one run of a search: where the walk started, what it found and when it ended.
struct SearchRun {
    data::Dir* top = nullptr;        // null when neither the folder nor its drive is known
    std::vector<data::File*> files;  // in walk order: a folder's files before its sub-folders
    data::Time ran;                  // the zero time until the walk ended
};

// A new search for a folder: "Search in <ID>", every wildcard "*", no dates, no command.
DirSearch NewDirSearch(const data::Dir& folder);

// The search made for an empty list: NewDirSearch described "all files".
DirSearch AllFilesSearch(const data::Dir& folder);

// The folder's path below the top folder, without separators at either end.
std::string RelativeToTop(std::string_view path, std::string_view topPath);

// Whether the files of a folder below the top folder are tested.
bool CheckDir(const SearchCheck& check, std::string_view topPath, const data::Dir* folder);
// Whether a file is found: its name, extension and time pass the tests (both bounds inclusive).
bool CheckFile(const SearchCheck& check, const data::File* file);

// Called with the number of files found so far after each folder whose files were tested.
using SearchProgress = std::function<void(int found)>;

// Runs the search: the top folder is the node of `Dir` or its nearest existing ancestor; every
// folder visited is read afresh from the disk. With an empty DirID no sub-folder is read.
std::shared_ptr<SearchRun> RunSearch(data::DirTree& tree, const DirSearch& search,
                                     const SearchProgress& progress = {});

}  // namespace kestrel
