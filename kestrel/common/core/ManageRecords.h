#pragma once
// The saved jobs of the file tools as the settings file holds them: file searches, batch renames
// and backup definitions. Only what is stored lives here; the state of a run lives with the run.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "data/Fields.h"
#include "data/List.h"
#include "data/Time.h"

namespace kestrel {

// The tests of a file search: wildcards for the sub-folders, the name and the extension, and a
// window of modification times (the zero time is no bound).
struct SearchCheck {
    std::string DirID, FileID, FileExt;
    data::Time FileAfter, FileBefore;
    static constexpr auto Fields() {
        using data::Field;
        using T = SearchCheck;
        return std::tuple{Field("DirID", &T::DirID), Field("FileID", &T::FileID),
                          Field("FileExt", &T::FileExt), Field("FileAfter", &T::FileAfter),
                          Field("FileBefore", &T::FileBefore)};
    }
    bool operator==(const SearchCheck&) const = default;
};

// One saved file search: its top folder, its tests and an optional command template.
struct DirSearch {
    std::string Description, Dir;
    SearchCheck Check;
    std::string Command;
    static constexpr auto Fields() {
        using data::Field;
        using T = DirSearch;
        return std::tuple{Field("Description", &T::Description), Field("Dir", &T::Dir),
                          Field("Check", &T::Check), Field("Command", &T::Command)};
    }
    bool operator==(const DirSearch&) const = default;
};

// How the found files of a rename get their new paths.
struct RenameChangeTo {
    std::string DirID, FileID, FileExt;
    int Digits = 0;
    std::string Replace, With;
    bool Copy = false;
    static constexpr auto Fields() {
        using data::Field;
        using T = RenameChangeTo;
        return std::tuple{Field("DirID", &T::DirID),     Field("FileID", &T::FileID),
                          Field("FileExt", &T::FileExt), Field("Digits", &T::Digits),
                          Field("Replace", &T::Replace), Field("With", &T::With),
                          Field("Copy", &T::Copy)};
    }
    bool operator==(const RenameChangeTo&) const = default;
};

// One saved batch rename: a search (its keys at the top level) and the new-name patterns.
struct DirRename {
    DirSearch Search;
    RenameChangeTo ChangeTo;
    static constexpr auto Fields() {
        return std::tuple{data::Embed(&DirRename::Search),
                          data::Field("ChangeTo", &DirRename::ChangeTo)};
    }
    bool operator==(const DirRename&) const = default;
};

struct ScheduleDuration {
    std::int64_t Count = 0;
    std::string Unit;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Count", &ScheduleDuration::Count),
                          data::Field("Unit", &ScheduleDuration::Unit)};
    }
    bool operator==(const ScheduleDuration&) const = default;
};

struct BackupSchedule {
    data::Time LastTime, NextTime;
    std::vector<bool> WeekDays = std::vector<bool>(7);  // one flag per day of the week
    ScheduleDuration Every, MaxDuration;
    std::int64_t LastDuration = 0;  // nanoseconds
    static constexpr auto Fields() {
        using data::Field;
        using T = BackupSchedule;
        return std::tuple{
            Field("LastTime", &T::LastTime),       Field("NextTime", &T::NextTime),
            Field("WeekDays", &T::WeekDays),       Field("Every", &T::Every),
            Field("MaxDuration", &T::MaxDuration), Field("LastDuration", &T::LastDuration)};
    }
    bool operator==(const BackupSchedule&) const = default;
};

struct BackupProgress {
    std::int64_t Done = 0, Todo = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Done", &BackupProgress::Done),
                          data::Field("Todo", &BackupProgress::Todo)};
    }
    bool operator==(const BackupProgress&) const = default;
};

// One include rule of a backup; only DirName is ever set.
struct BackupFileSearch {
    std::string DirName;
    bool Recursive = false;
    std::string DirWildcard, FileWildcard, FileExtensions;
    data::List<BackupFileSearch> Excludes;
    static constexpr auto Fields() {
        using data::Field;
        using T = BackupFileSearch;
        return std::tuple{Field("DirName", &T::DirName),
                          Field("Recursive", &T::Recursive),
                          Field("DirWildcard", &T::DirWildcard),
                          Field("FileWildcard", &T::FileWildcard),
                          Field("FileExtensions", &T::FileExtensions),
                          Field("Excludes", &T::Excludes)};
    }
    bool operator==(const BackupFileSearch&) const = default;
};

// One backup definition: edited and stored, never run.
struct Backup {
    BackupSchedule Schedule;
    std::string Title;
    data::List<BackupFileSearch> Includes;
    std::string Destination, CurrentFile;
    BackupProgress FileProgress, FilesProgress, DataProgress;
    static constexpr auto Fields() {
        using data::Field;
        using T = Backup;
        return std::tuple{data::Embed(&T::Schedule),
                          Field("Title", &T::Title),
                          Field("Includes", &T::Includes),
                          Field("Destination", &T::Destination),
                          Field("CurrentFile", &T::CurrentFile),
                          Field("FileProgress", &T::FileProgress),
                          Field("FilesProgress", &T::FilesProgress),
                          Field("DataProgress", &T::DataProgress)};
    }
    bool operator==(const Backup&) const = default;
};

}  // namespace kestrel
