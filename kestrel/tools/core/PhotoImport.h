#pragma once
// The photograph import's planning: the date of a photograph (from its name, else its EXIF taking
// time, else its modification time), the date window, the folder per year and day it goes to,
// and the texts of the questions and of the closing note.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/File.h"
#include "data/Time.h"

namespace kestrel {

struct PhotoDate {
    std::string text;  // YYYY-MM-DD
    data::Time time;
};

// The date in the first "_"-separated part of the name that begins with YYYYMMDD or YYYY-MM-DD,
// that day at 00:00 UTC; none when no part does.
std::optional<PhotoDate> PhotoDateFromName(std::string_view id);
// The date of a photograph; the zero time when its EXIF holds none, which no window takes. Its
// EXIF is read only when `readExif` (the settings' Visual.EXIF as the import started).
PhotoDate PhotographFileYMD(data::File* file, bool readExif);

// The defaults of an empty window: 2000-01-01 and 3000-01-01, 00:00 UTC.
data::Time DefaultSince();
data::Time DefaultUntil();
// Neither before since nor after until.
bool InPhotoWindow(const data::Time& time, const data::Time& since, const data::Time& until);

// The target of a photograph: storage, "Year" and the year, the date and the subject of a dated
// folder of the photograph's path (which replaces the photograph's own date), then ID.ext.
std::string PhotoTargetPath(std::string_view storageDir, std::string_view photoPath,
                            const PhotoDate& date, std::string_view id, std::string_view ext);

// "Move 3 files from <import> to <storage> ( 6.00 Mb ) ?"
std::string PhotoCountQuestion(bool keepOriginal, int count, std::string_view importDir,
                               std::string_view storageDir, std::int64_t totalSize);

// A photograph not stored as asked: its path and why.
struct PhotoLeft {
    std::string path, reason;
};
// The note at the end of a run that left photographs behind; empty when none was.
std::string PhotoEndNote(const std::vector<PhotoLeft>& left);

}  // namespace kestrel
