#pragma once
// The planning of a batch rename: the new path of every found file from the captures of the old
// patterns, the refusals that stop a run before anything moves, and the tidy of the source folders
// after the moves. All of it works on texts and the folder mirror; nothing here moves a file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "data/Lists.h"
#include "kestrel/common/core/ManageRecords.h"
#include "kestrel/files/core/FileConfirmation.h"

namespace kestrel {

// A new rename for a folder: "Rename in <ID>", every pattern "*", no digits, no replace, a move.
DirRename NewDirRename(const data::Dir& folder);

// The note that refuses a rename whose new pattern has more "*" than its old one, or whose new name
// or extension holds a separator; none when the patterns fit.
std::optional<std::string> PatternRefusal(const DirRename& rename);

// Fills a template: each "*" takes the next capture (padded with zeros to `digits` places when it
// is made of digits only and digits lies between 1 and 20); a "*" without capture adds nothing.
std::string FillPattern(std::string_view pattern, data::Strings captures, int digits);

// The new full path of a file with the given folder, name and lower-case extension, below the top
// folder at which the walk started.
std::string NewFilePath(const DirRename& rename, std::string_view topPath,
                        std::string_view folderPath, std::string_view id, std::string_view ext);

// The planned renames of the found files, in walk order: one row (ticked) per file whose path
// changes.
FileConfirmations PlanRenames(const DirRename& rename, std::string_view topPath,
                              const std::vector<data::File*>& files);

// The note of the first problem of the plan, tested row by row: a new path on no drive, two rows
// onto one path (case ignored), or a target that exists and is not the file itself in other letter
// case. None when the plan may run.
using IsOnDrive = std::function<bool(std::string_view path)>;
using PathExistsTest = std::function<bool(std::string_view path)>;
std::optional<std::string> PlanRefusal(const FileConfirmations& plan, const IsOnDrive& onDrive,
                                       const PathExistsTest& exists);

// Whether a move or copy to `to` may go ahead right now: no file stands at the target, unless it
// is the source itself in other letter case.
bool TargetIsFree(std::string_view from, std::string_view to, const PathExistsTest& exists);

// Removes the source folders that the moves emptied: longest path first, each while empty, then
// its parent, never the top folder or anything above it. The folder where the climb of the last
// source stopped, for the mirror to re-read.
using FolderIsEmpty = std::function<bool(std::string_view path)>;
using RemoveFolder = std::function<bool(std::string_view path)>;
std::string TidySourceFolders(std::vector<std::string> sources, std::string_view topPath,
                              const FolderIsEmpty& isEmpty, const RemoveFolder& remove);

}  // namespace kestrel
