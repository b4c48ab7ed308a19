/*
 * Turns wildcard captures from the old path of a file into its new path, and refuses patterns or
 * plans that cannot run. NewFilePath matches folder, name and extension one by one, hands the
 * captures to FillPattern, joins the parts and then applies Replace and With. PlanRenames keeps
 * the results that differ from the old path, and PlanRefusal tests those rows against each other
 * and against the disk. TidySourceFolders belongs after the moves. Disk access comes in through
 * callbacks, and no state is kept between calls.
 */
#include "kestrel/tools/core/RenamePlan.h"

#include <algorithm>
#include <memory>

#include "data/Path.h"
#include "data/Strings.h"
#include "data/WildCard.h"
#include "kestrel/tools/core/SearchWalk.h"

namespace kestrel {

namespace {

int FieldCount(std::string_view pattern) {
    return static_cast<int>(std::count(pattern.begin(), pattern.end(), '*'));
}

// The filled template when the pattern matches the text.
std::optional<std::string> Filled(std::string_view text, std::string_view oldPattern,
                                  std::string_view newPattern, int digits) {
    auto captures = data::IsWildcard(text, oldPattern);
    if (!captures) return std::nullopt;
    return FillPattern(newPattern, std::move(*captures), digits);
}

std::string JoinedPath(std::string_view folder, std::string_view name, std::string_view ext) {
    std::string path = data::JoinPath(folder, std::string(name) + "." + std::string(ext));
    // An empty extension leaves a trailing dot: name "a" with extension "" joins to "a." and ends
    // as "a". With an empty extension, dots at the end of the name itself go too.
    while (!path.empty() && path.back() == '.')
        path.pop_back();
    return path;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return data::StringCompare(a, b, true) == 0;
}

bool HoldsSeparator(std::string_view text) {
    return text.find_first_of("\\/") != std::string_view::npos;
}

}  // namespace

DirRename NewDirRename(const data::Dir& folder) {
    DirRename rename;
    rename.Search = NewDirSearch(folder);
    // NewDirSearch writes a "Search in" description of its own, so this must follow it.
    rename.Search.Description = data::JoinWords({"Rename", "in", folder.ID.Str()});
    rename.ChangeTo.DirID = rename.ChangeTo.FileID = rename.ChangeTo.FileExt = "*";
    return rename;
}

std::optional<std::string> PatternRefusal(const DirRename& rename) {
    const SearchCheck& old = rename.Search.Check;
    const RenameChangeTo& to = rename.ChangeTo;
    // FillPattern drops a "*" that finds no capture, so a surplus one would silently lose text.
    // "*_*" against "*" has 2 fields for 1 capture and is refused; fewer new fields than old ones
    // are accepted, and the captures left over go unused.
    if (FieldCount(to.DirID) > FieldCount(old.DirID))
        return "Error, Can not have more wildcard fields in new directory name than in old";
    if (FieldCount(to.FileID) > FieldCount(old.FileID))
        return "Error, Can not have more wildcard fields in new file name than in old";
    if (FieldCount(to.FileExt) > FieldCount(old.FileExt))
        return "Error, Can not have more wildcard fields in new file extension than in old";
    // A separator in the new name would move the file to a folder the patterns never chose.
    if (HoldsSeparator(to.FileID) || HoldsSeparator(to.FileExt))
        return "Error, Can not have a directory in new file name or extension";
    return std::nullopt;
}

std::string FillPattern(std::string_view pattern, data::Strings captures, int digits) {
    if (digits >= 1 && digits <= 20) {
        for (std::string& capture : captures) {
            const bool allDigits =
                !capture.empty() && std::all_of(capture.begin(), capture.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
            // Padding only lengthens: with 3 digits "7" becomes "007" while "2019" stays. The
            // length test also keeps the unsigned subtraction below from wrapping.
            if (allDigits && static_cast<int>(capture.size()) < digits)
                capture.insert(0, static_cast<std::size_t>(digits) - capture.size(), '0');
        }
    }
    std::string filled;
    // Captures are used strictly from left to right, so a new pattern cannot reorder them.
    std::size_t next = 0;
    for (char c : pattern) {
        if (c != '*') {
            filled += c;
        } else if (next < captures.size()) {
            filled += captures[next++];
        }
    }
    return filled;
}

std::string NewFilePath(const DirRename& rename, std::string_view topPath,
                        std::string_view folderPath, std::string_view id, std::string_view ext) {
    const SearchCheck& old = rename.Search.Check;
    const RenameChangeTo& to = rename.ChangeTo;
    const int digits = to.Digits;
    std::string folder(folderPath), name(id), extension(ext);
    // Equal patterns leave a part as it is, unless Digits is set: then even "*" to "*" must be
    // filled, because a capture "7" may have to become "007". The name and the extension follow
    // the same rule.
    if (old.DirID != to.DirID || digits != 0) {
        // The path below the top folder is tried first, and its result is put back under the top.
        // Only if that fails is the full path matched, and then the filled text replaces the whole
        // folder, so it can lead outside the top. If neither matches, the folder stays.
        if (auto filled = Filled(RelativeToTop(folderPath, topPath), old.DirID, to.DirID, digits)) {
            folder = data::JoinPath(topPath, *filled);
        } else if (auto whole = Filled(folderPath, old.DirID, to.DirID, digits)) {
            folder = *whole;
        }
    }
    if (old.FileID != to.FileID || digits != 0) {
        if (auto filled = Filled(id, old.FileID, to.FileID, digits)) name = *filled;
    }
    if (old.FileExt != to.FileExt || digits != 0) {
        if (auto filled = Filled(ext, old.FileExt, to.FileExt, digits)) extension = *filled;
    }
    std::string path = JoinedPath(folder, name, extension);
    if (to.Replace.empty() && to.With.empty()) return path;
    // Replace is first tried as a pattern for the whole path: "C:\My.Photos\*.jpg" to
    // "D:\Pictures\*.jpeg" captures "a.b" and gives "D:\Pictures\a.b.jpeg". A lone "*" is kept
    // out, since it would match every path and put With in its place.
    if (to.Replace != "*") {
        if (auto filled = Filled(path, to.Replace, to.With, digits)) return *filled;
    }
    // Dots are replaced in each part before joining, so the one between name and extension
    // survives: with "_", "C:\My.Photos\a.b.jpg" becomes "C:\My_Photos\a_b.jpg".
    if (to.Replace == ".") {
        const auto dotless = [&](std::string_view text) {
            return data::ReplaceAll(text, ".", to.With);
        };
        return JoinedPath(dotless(folder), dotless(name), dotless(extension));
    }
    if (!to.Replace.empty()) return data::ReplaceAll(path, to.Replace, to.With);
    // Reached only with an empty Replace and some text in With, which is then appended to the
    // name, before the extension.
    return JoinedPath(folder, name + to.With, extension);
}

FileConfirmations PlanRenames(const DirRename& rename, std::string_view topPath,
                              const std::vector<data::File*>& files) {
    FileConfirmations plan;
    for (const data::File* file : files) {
        const std::string from = file->Title.Str();
        const std::string to = NewFilePath(rename, topPath, file->Parent->Title.Str(),
                                           file->ID.Str(), file->Ext.Str());
        // The comparison is exact, so a change in letter case alone still makes a row.
        if (to == from) continue;
        auto row = std::make_shared<FileConfirmation>();
        row->From = from;
        row->To = to;
        row->Size = file->Size();
        row->Confirmed = true;
        plan.push_back(std::move(row));
    }
    return plan;
}

bool TargetIsFree(std::string_view from, std::string_view to, const PathExistsTest& exists) {
    // Where the file system ignores case, renaming "A.jpg" to "a.jpg" finds the source itself at
    // the target; that must not block the rename. An existing target with exactly the same path is
    // not free.
    return !exists(to) || (SameIgnoringCase(from, to) && from != to);
}

std::optional<std::string> PlanRefusal(const FileConfirmations& plan, const IsOnDrive& onDrive,
                                       const PathExistsTest& exists) {
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const FileConfirmation& row = *plan[i];
        if (!onDrive(row.To))
            return data::JoinLines({"Renamed file should start with hard disk name:", row.To});
        // Every row is compared with all earlier ones, so the work grows with the square of the
        // plan size.
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            if (SameIgnoringCase(plan[earlier]->To, row.To)) {
                return data::JoinLines({"Both these files:", plan[earlier]->From, row.From, "",
                                        "Would be renamed to the same destination file:", row.To});
            }
        }
        // Nothing has moved yet, so a target that is still the source of another row is refused as
        // well.
        if (!TargetIsFree(row.From, row.To, exists))
            return data::JoinLines({"Renamed file already exists:", row.To});
    }
    return std::nullopt;
}

std::string TidySourceFolders(std::vector<std::string> sources, std::string_view topPath,
                              const FolderIsEmpty& isEmpty, const RemoveFolder& remove) {
    // A subfolder's path is longer than its parent's, so it is removed before the parent is tested
    // for emptiness.
    std::stable_sort(
        sources.begin(), sources.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string stopped;
    for (std::string folder : sources) {
        // Only folders strictly below the top folder may go.
        while (data::PathIsParent(topPath, folder) && !SameIgnoringCase(folder, topPath) &&
               isEmpty(folder) && remove(folder)) {
            // Climbing goes on from the parent: below the top, "2019\deep\er" goes first, then
            // "2019\deep", then "2019", and the top ends the loop.
            folder = data::SplitPath(folder).Folder;
        }
        // Each source overwrites this, so the result belongs to the shortest path; without sources
        // it stays empty.
        stopped = folder;
    }
    return stopped;
}

}  // namespace kestrel
