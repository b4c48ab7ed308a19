#pragma once
// What the file table shows of a file: each column's text, the cell colours, the row's icon, and
// which file becomes current when a folder is shown. The table model fills a FileRowFacts from the
// file record and the settings and asks these.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Time.h"
#include "kestrel/files/core/FileTableSort.h"

namespace kestrel {

// The books file: ID "Accounting" with the extension (as the file record holds it) "bookings.kst".
bool IsBooksFile(std::string_view id, std::string_view ext);

struct CellColor {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const CellColor&) const = default;
};
struct CellStyle {
    std::optional<CellColor> text, background;
    bool operator==(const CellStyle&) const = default;
};

struct FileRowFacts {
    FileSortKey key;          // ID, extension, size, shown date, label, type title
    data::Time modified;      // for the Date column's colours
    bool exists = true;       // false: vanished from disk (shown when deleted files are shown)
    bool hidden = false;      // the file or its folder is hidden
    bool unbooked = false;    // a period folder with bookings, none of which names this file
    bool geoTagged = false;   // geotag marking on and the photo has a position
    bool viewIntern = false;  // the extension's document type shows in the internal viewer
    std::optional<CellStyle> labelStyle;  // the colours of the label in use, when it is one
};

// The column's text: the name with its stamp shown, the type, the size text, the date as
// "YYYY-MM-DD hh:mm:ss", the label, and "DataBase" or the type's title.
std::string FileCellText(FileColumn column, const FileRowFacts& row, std::int64_t bytesPerKB);
// The cell's colours, first rule that applies: vanished red; hidden light red behind; unbooked
// grey; then per column (books file and geotags on the name, internal viewer on the type, recent
// changes on the date, label colours on label and description).
CellStyle FileCellStyle(FileColumn column, const FileRowFacts& row, data::Time now);

// The icon of a row: a named icon of the program, or the file's own (the system's for its path).
enum class FileIcon { Own, Photo, Video, Sound, NextTrack, Mail, Book, Text, Calendar };
FileIcon FileRowIcon(std::string_view id, std::string_view ext, bool isVideo);

// The row that becomes current when a folder is listed: in a mail message folder "email.html",
// else "email.txt"; otherwise (or when neither is there) the last used file; none to leave the
// current row alone.
struct ListedFile {
    std::string id, ext;
};
std::optional<std::size_t> DefaultFileRow(const std::vector<ListedFile>& files, bool isMail,
                                          std::string_view lastID, std::string_view lastExt);

// The question before a folder is deleted (the asker appends " ?").
std::string DeleteDirQuestion(std::string_view id, std::int64_t files, std::int64_t dirs);

}  // namespace kestrel
