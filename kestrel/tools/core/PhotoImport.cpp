/*
 * Works out when a photograph was taken and where it is stored, and words the question before a
 * run and the note after it. The date comes from the cheapest source that has one, and its text
 * then names the year and day folders. Nothing here moves or copies a file; apart from reading a
 * photograph's EXIF or modification time, the functions work on the values passed in.
 */
#include "kestrel/tools/core/PhotoImport.h"

#include <algorithm>
#include <cstdio>

#include "data/Format.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/files/core/ExifRecord.h"
#include "kestrel/files/core/FileExif.h"
#include "kestrel/files/core/FileNames.h"

namespace kestrel {

namespace {

int Digits(std::string_view text) {
    return static_cast<int>(data::StringAsInt(text));
}

PhotoDate DayOf(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return {text, data::Time::Date(year, month, day, 0, 0, 0, 0, data::Time::Zone::UTC)};
}

}  // namespace

// For IMG_20230517_1 the parts are IMG, which is no date, then 20230517, which gives 2023-05-17
// and ends the search. After the last part, end is id.size(), so start passes the size and the
// loop stops.
std::optional<PhotoDate> PhotoDateFromName(std::string_view id) {
    for (std::size_t start = 0; start <= id.size();) {
        const std::size_t end = std::min(id.find('_', start), id.size());
        const std::string_view p = id.substr(start, end - start);
        start = end + 1;
        if (data::StringIsYMD(p))
            return DayOf(Digits(p.substr(0, 4)), Digits(p.substr(4, 2)), Digits(p.substr(6, 2)));
        if (data::StringIsYYYYMMDD(p))
            return DayOf(Digits(p.substr(0, 4)), Digits(p.substr(5, 2)), Digits(p.substr(8, 2)));
    }
    return std::nullopt;
}

PhotoDate PhotographFileYMD(data::File* file, bool readExif) {
    if (auto named = PhotoDateFromName(file->ID.View())) return *named;
    // An EXIF record that loads settles the date even if its taking time is zero; the modification
    // time serves only when there is no record.
    if (const auto exif = LoadEXIF(file, readExif))
        return {data::DateYYMMDD(exif->taken), exif->taken};
    const data::Time modified = file->Modified();
    return {data::DateYYMMDD(modified), modified};
}

data::Time DefaultSince() {
    return data::Time::Date(2000, 1, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
}
data::Time DefaultUntil() {
    return data::Time::Date(3000, 1, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
}

bool InPhotoWindow(const data::Time& time, const data::Time& since, const data::Time& until) {
    return !(time < since) && !(time > until);
}

std::string PhotoTargetPath(std::string_view storageDir, std::string_view photoPath,
                            const PhotoDate& date, std::string_view id, std::string_view ext) {
    // With storage S, date 2023-05-17 and no dated folder, IMG_20230517_2.jpg goes to
    // S/Year2023/2023-05-17/IMG_20230517_2.jpg. The year is cut from the day finally chosen, so
    // year and day folders agree.
    auto [dirDate, subject] = DirDateAndSubject(photoPath);
    const std::string day = dirDate.empty() ? date.text : dirDate;
    const std::string folder =
        data::JoinPath(storageDir, "Year" + day.substr(0, 4), data::JoinWords({day, subject}));
    return data::JoinPath(folder, std::string(id) + "." + std::string(ext));
}

std::string PhotoCountQuestion(bool keepOriginal, int count, std::string_view importDir,
                               std::string_view storageDir, std::int64_t totalSize) {
    return data::JoinWords({keepOriginal ? "Copy" : "Move", std::to_string(count), "files", "from",
                            std::string(importDir), "to", std::string(storageDir), "(",
                            data::MemSizeString(totalSize), ")"});
}

std::string PhotoEndNote(const std::vector<PhotoLeft>& left) {
    if (left.empty()) return {};
    std::vector<std::string> lines = {"These photographs were not stored:", ""};
    for (const PhotoLeft& photo : left)
        lines.push_back(photo.path + " (" + photo.reason + ")");
    // A run can leave very many photographs behind, so the note is held to a length a message box
    // can show.
    return data::MaxLines(data::JoinLines(lines), "...", 40);
}

}  // namespace kestrel
