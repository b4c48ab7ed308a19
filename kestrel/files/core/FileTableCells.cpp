/*
 * Turns the facts of one listed file into what its table row displays: cell text, cell colours and
 * an icon; it also picks the row to make current and words the question before a folder is
 * deleted. The functions keep no state between calls, so the caller gathers the facts first and
 * passes in the current time too. Text and colours both switch on the column, and both ask the
 * same test for the books file, which links the text "DataBase" with green cells.
 */
#include "kestrel/files/core/FileTableCells.h"

#include <algorithm>
#include <array>

#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/files/core/FileViewText.h"

namespace kestrel {

namespace {

constexpr CellColor kRed{200, 0, 0}, kHidden{255, 240, 240}, kGrey{128, 128, 128},
    kGreen{0, 100, 0}, kPurple{200, 0, 200}, kBlue{0, 0, 200};

// The comparison is exact, letter case included: "jpg" is found in a list that holds it, "JPG" is
// not.
template <std::size_t N>
bool OneOf(std::string_view ext, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

}  // namespace

bool IsBooksFile(std::string_view id, std::string_view ext) {
    return id == "Accounting" && ext == "bookings.kst";
}

std::string FileCellText(FileColumn column, const FileRowFacts& row, std::int64_t bytesPerKB) {
    const FileSortKey& key = row.key;
    switch (column) {
        case FileColumn::Name:
            return PathWithTimeStamp(key.ID);
        case FileColumn::Type:
            return key.ext;
        case FileColumn::Size:
            return FileSizeText(key.size, bytesPerKB);
        case FileColumn::Date:
            return data::DateYYMMDDHHMMSS(key.date);
        case FileColumn::Label:
            return key.label;
        case FileColumn::Description:
            return IsBooksFile(key.ID, key.ext) ? "DataBase" : key.title;
    }
    // Reached only for a value that is none of the enumerators, since the case of each enumerator
    // returns.
    return {};
}

CellStyle FileCellStyle(FileColumn column, const FileRowFacts& row, data::Time now) {
    CellStyle style;
    // A vanished file leaves here, so neither the hidden background nor a column's colour can mix
    // with the red.
    if (!row.exists) {
        style.text = kRed;
        return style;
    }
    // Hidden touches the background and unbooked the text, so a cell can carry both. They must be
    // set before the switch, because the column rules overwrite them: an unbooked row with
    // viewIntern is blue in the Type column and grey under Size.
    if (row.hidden) style.background = kHidden;
    if (row.unbooked) style.text = kGrey;
    const bool books = IsBooksFile(row.key.ID, row.key.ext);
    switch (column) {
        case FileColumn::Name:
            if (books)
                style.text = kGreen;
            else if (row.geoTagged)
                style.text = kPurple;
            break;
        case FileColumn::Type:
            if (row.viewIntern) style.text = kBlue;
            break;
        case FileColumn::Date: {
            // Dividing as double keeps part hours: 38,700 seconds give 10.75, within the 12 hours
            // for green. The blue limit of 720 hours is 30 days. A modification time later than
            // now gives a negative age and therefore green as well.
            const double hours = double((now.UnixSeconds() - row.modified.UnixSeconds())) / 3600.0;
            if (hours <= 12)
                style.text = kGreen;
            else if (hours <= 720)
                style.text = kBlue;
            break;
        }
        case FileColumn::Label:
        case FileColumn::Description:
            // The books green is a fallback for an empty label; with a label set, its own colours
            // decide, and a label without a style leaves the cell as it was.
            if (data::StringIsEmpty(row.key.label)) {
                if (books) style.text = kGreen;
            } else if (row.labelStyle) {
                // Text and background are taken over separately, so a style with one of them
                // leaves the other alone. White counts as no background, which lets the tint of a
                // hidden row stay visible.
                if (row.labelStyle->text) style.text = row.labelStyle->text;
                if (row.labelStyle->background &&
                    *row.labelStyle->background != CellColor{255, 255, 255})
                    style.background = row.labelStyle->background;
            }
            break;
        case FileColumn::Size:
            break;
    }
    return style;
}

FileIcon FileRowIcon(std::string_view id, std::string_view ext, bool isVideo) {
    static constexpr std::array<std::string_view, 10> photos{"bmp",  "exif", "gif", "jpg",  "jpeg",
                                                             "webp", "png",  "jpa", "tiff", "jfif"};
    static constexpr std::array<std::string_view, 12> sounds{
        "mp3", "wma", "aac", "ac3", "wav", "ogg", "mid", "midi", "mpa", "m4a", "m4b", "zab"};
    static constexpr std::array<std::string_view, 6> playlists{"pls", "m3u", "m3u8",
                                                               "asx", "wpl", "url"};
    // The first match wins, so the order matters: photos are tested before isVideo, and a "gif"
    // flagged as video still gets the Photo icon.
    if (OneOf(ext, photos)) return FileIcon::Photo;
    if (isVideo) return FileIcon::Video;
    if (OneOf(ext, sounds)) return FileIcon::Sound;
    if (OneOf(ext, playlists)) return FileIcon::NextTrack;
    // The full name is put together without a trailing dot when there is no extension. The mail
    // names must be tested before the plain "txt" rule, or "email.txt" would get the Text icon.
    const std::string name =
        ext.empty() ? std::string(id) : std::string(id) + "." + std::string(ext);
    if (name == "email.txt" || name == "email.html" || name == "MIME.txt") return FileIcon::Mail;
    if (ext == "pdf") return FileIcon::Book;
    if (ext == "txt") return FileIcon::Text;
    if (ext == "ics") return FileIcon::Calendar;
    return FileIcon::Own;
}

std::optional<std::size_t> DefaultFileRow(const std::vector<ListedFile>& files, bool isMail,
                                          std::string_view lastID, std::string_view lastExt) {
    // Gives the first row whose ID and extension both match exactly, or nullopt.
    auto find = [&](std::string_view id, std::string_view ext) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i].id == id && files[i].ext == ext) return i;
        return std::nullopt;
    };
    if (isMail) {
        // Each find scans the whole list, so "email.html" wins even when "email.txt" is listed
        // before it. With neither present, control falls through to the last used file.
        if (auto row = find("email", "html")) return row;
        if (auto row = find("email", "txt")) return row;
    }
    return find(lastID, lastExt);
}

std::string DeleteDirQuestion(std::string_view id, std::int64_t files, std::int64_t dirs) {
    const std::string quoted = "\"" + std::string(id) + "\"";
    // Empty means neither files nor folders: 0 files and 1 folder goes on to the last wording,
    // which names both counts.
    if (dirs == 0 && files == 0) return "Permanently delete empty directory " + quoted;
    if (dirs == 0)
        return "Permanently delete directory " + quoted + ", including " + std::to_string(files) +
               " files";
    return "Permanently delete directory " + quoted + ", including " + std::to_string(files) +
           " files and " + std::to_string(dirs) + " subdirectories";
}

}  // namespace kestrel
