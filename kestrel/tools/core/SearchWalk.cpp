/*
 * Walks a folder tree and collects the files that pass a check on folder, name, extension and
 * time. RunSearch finds the starting folder, and Visit then goes down recursively, asking CheckDir
 * whether a folder's files count and CheckFile about each file. An empty pattern or a zero time
 * sets no limit. The path of the starting folder is passed all the way down, because folder
 * patterns may also match the part below it.
 */
#include "kestrel/tools/core/SearchWalk.h"

#include "data/Strings.h"
#include "data/WildCard.h"

namespace kestrel {

DirSearch NewDirSearch(const data::Dir& folder) {
    DirSearch search;
    search.Description = data::JoinWords({"Search", "in", folder.ID.Str()});
    search.Dir = folder.Title.Str();
    search.Check.DirID = search.Check.FileID = search.Check.FileExt = "*";
    return search;
}

DirSearch AllFilesSearch(const data::Dir& folder) {
    DirSearch search = NewDirSearch(folder);
    search.Description = "all files";
    return search;
}

std::string RelativeToTop(std::string_view path, std::string_view topPath) {
    // "C:\Photos\Spain" below "C:\Photos" gives "Spain", and the top folder itself gives "". A
    // path that does not start with the top keeps its text apart from separators at its ends.
    if (path.starts_with(topPath)) path.remove_prefix(topPath.size());
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    while (!path.empty() && isSeparator(path.front()))
        path.remove_prefix(1);
    while (!path.empty() && isSeparator(path.back()))
        path.remove_suffix(1);
    return std::string(path);
}

bool CheckDir(const SearchCheck& check, std::string_view topPath, const data::Dir* folder) {
    if (folder == nullptr || !folder->Exists()) return false;
    if (check.DirID.empty()) return true;
    const std::string title = folder->Title.Str();
    // One match is enough, whether on the folder's own ID, its path below the top or its full
    // path.
    return data::IsWildcardIC(folder->ID.Str(), check.DirID) ||
           data::IsWildcardIC(RelativeToTop(title, topPath), check.DirID) ||
           data::IsWildcardIC(title, check.DirID);
}

bool CheckFile(const SearchCheck& check, const data::File* file) {
    if (file == nullptr || !file->Exists()) return false;
    if (!check.FileID.empty() && !data::IsWildcardIC(file->ID.View(), check.FileID)) return false;
    if (!check.FileExt.empty() && !data::IsWildcardIC(file->Ext.View(), check.FileExt))
        return false;
    // The time is read only for a bound: reading it costs a local-time conversion per file.
    if (check.FileAfter.IsZero() && check.FileBefore.IsZero()) return true;
    const data::Time modified = file->Modified();
    // Both bounds are inclusive: a file modified exactly at either one passes.
    if (!check.FileAfter.IsZero() && modified < check.FileAfter) return false;
    if (!check.FileBefore.IsZero() && modified > check.FileBefore) return false;
    return true;
}

namespace {

void Visit(const SearchCheck& check, const std::string& topPath, data::Dir* folder, bool isTop,
           SearchRun& run, const SearchProgress& progress) {
    folder->Refresh(0);
    // The top folder's files are considered even if its name does not fit the folder pattern.
    if (isTop || CheckDir(check, topPath, folder)) {
        for (data::File* file : folder->Files()) {
            if (CheckFile(check, file)) run.files.push_back(file);
        }
        if (progress) progress(static_cast<int>(run.files.size()));
    }
    // An empty folder pattern confines the search to the top folder, while "*" takes in the
    // subfolders. A folder that fails the pattern is still descended into, since a deeper one may
    // match.
    if (check.DirID.empty()) return;
    for (data::Dir* sub : folder->SubDirs()) {
        // A link is never entered: one back to a folder above would loop.
        if (sub->Exists() && !sub->IsLink()) Visit(check, topPath, sub, false, run, progress);
    }
}

}  // namespace

std::shared_ptr<SearchRun> RunSearch(data::DirTree& tree, const DirSearch& search,
                                     const SearchProgress& progress) {
    // The caller always gets a run; if no folder was found, its top is null, its file list is
    // empty and ran is not set.
    auto run = std::make_shared<SearchRun>();
    run->top = tree.GetByName(search.Dir);
    // A folder deleted meanwhile: its nearest existing ancestor.
    while (run->top != nullptr && !run->top->Exists() && run->top->Parent != nullptr)
        run->top = run->top->Parent;
    if (run->top == nullptr) return run;
    // The title is read after the climb to an existing ancestor, so relative paths refer to the
    // folder really walked.
    Visit(search.Check, run->top->Title.Str(), run->top, true, *run, progress);
    run->ran = data::Now();
    return run;
}

}  // namespace kestrel
