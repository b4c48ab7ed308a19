/*
 * Keeps a mail's attachment list in step with the files in the mail's folder. The rows live in the
 * mail, and sorting reorders that list in place, so a row number or entry pointer holds only until
 * the next change or sort. Add copies each chosen file, and AddFile and AddRow then list it by
 * name and extension. Rename and Delete first resolve the row to an existing file, change the disk
 * next and touch the row only once that worked. These three commands finish with Resort, while the
 * functions that list files only append.
 */
#include "kestrel/mail/core/MailAttachmentTable.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "data/FileOps.h"
#include "data/Format.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/files/core/FileOperations.h"
#include "kestrel/mail/core/MailFiles.h"

namespace kestrel::mail {
namespace {

// Indexed by column number, so the entries must stay in the order of MailAttachmentColumn and
// number kMailAttachmentColumnCount.
constexpr std::array kMailAttachmentColumnLooks{
    MailColumnLook{"Name", 100, MailColumnLook::Align::Left},
    MailColumnLook{"Type", 50, MailColumnLook::Align::Left},
    MailColumnLook{"Size", 80, MailColumnLook::Align::Right},
    MailColumnLook{"Usage", 50, MailColumnLook::Align::Left},
};

// Must be lower case: IsMessageFile lowers the name it is given and then compares exactly.
constexpr std::string_view kMessageFileNames[] = {"email.txt", "email.html", "mime.txt"};

// The size of a plain file; none for a folder or a path that names nothing.
std::optional<std::uint64_t> AttachmentFileSize(std::string_view path) {
    // A path built from char8_t text is read as UTF-8 on every platform, whereas plain char text
    // on Windows would go through the active code page.
    const std::u8string bytes(path.begin(), path.end());
    std::error_code error;
    const std::filesystem::path name(bytes);
    // With an error code argument this gives false for a missing or unreadable path instead of
    // throwing.
    if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    // The file can vanish between the two calls; that too ends as no size.
    if (error) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

// The lower-cased names in byte order, without making the lower-cased copies.
bool AttachmentNamesBefore(const MailAttachment& a, const MailAttachment& b) {
    const auto lower = [](char c) {
        // Through unsigned char, bytes from 0x80 up sort after ASCII even where char is signed.
        // Only A to Z are changed.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
    };
    // A name that is the start of another goes first, so "A" comes before "a2". The extension
    // plays no part: x.pdf and x.jpg tie here.
    return std::lexicographical_compare(a.ID.begin(), a.ID.end(), b.ID.begin(), b.ID.end(),
                                        [&lower](char x, char y) { return lower(x) < lower(y); });
}

// Ascending comparison of one column, with the tie rules that keep names ascending either way:
// `less` for the column's own order, `equal` when it falls back to the names.
struct AttachmentKeyOrder {
    // With both false, the row belongs after the other one, or the names themselves tie.
    bool less = false, equal = false;
};

AttachmentKeyOrder CompareAttachmentKeys(int column, const MailAttachment& a,
                                         const MailAttachment& b) {
    switch (static_cast<MailAttachmentColumn>(column)) {
        case MailAttachmentColumn::Type:
            return {a.Ext < b.Ext, a.Ext == b.Ext};
        case MailAttachmentColumn::Size:
            return {a.Size < b.Size, a.Size == b.Size};
        case MailAttachmentColumn::Usage:
            // Rows of the same usage are ordered by type, and `equal` comes back true only when
            // the types match as well. The type is thus part of the key and turns round with a
            // descending sort: inline A.pdf then goes before inline c.jpg.
            if (a.Usage == b.Usage) return CompareAttachmentKeys(1, a, b);
            return {a.Usage < b.Usage, false};
        case MailAttachmentColumn::Name:
        default:
            return {AttachmentNamesBefore(a, b), false};
    }
}

}  // namespace

const MailColumnLook& MailAttachmentColumnLookOf(int column) {
    // An outside column takes the nearest end: -1 gives Name, 9 gives Usage.
    return kMailAttachmentColumnLooks[static_cast<std::size_t>(
        std::clamp(column, 0, kMailAttachmentColumnCount - 1))];
}

std::string MailAttachmentSizeText(std::uint64_t bytes, std::uint64_t bytesPerKB) {
    // Zero would divide by zero below and one would never make the unit grow, so both count as
    // 1024.
    const std::uint64_t k = bytesPerKB > 1 ? bytesPerKB : 1024;
    if (bytes < 10 * k) return std::to_string(bytes) + "   ";
    static constexpr std::string_view kUnits[] = {"Kb", "Mb", "Gb", "Tb"};
    std::uint64_t unit = k;
    // With k 1024, 10485760 bytes make 10240 Kb, which is not below 10240; the unit becomes
    // 1048576 and the text "10 Mb". One byte less gives "10239 Kb".
    for (std::string_view name : kUnits) {
        // bytes < 10 * unit * k, written so that it cannot overflow.
        if (bytes / unit < 10 * k) return std::to_string(bytes / unit) + " " + std::string(name);
        unit *= k;
    }
    // The unit is now k to the fifth power, 2^50 for 1024, so the largest 64-bit count reads
    // "16383 Pb".
    return std::to_string(bytes / unit) + " Pb";
}

bool MailAttachmentBefore(int column, data::SortOrder order, const MailAttachment& a,
                          const MailAttachment& b) {
    const bool descending = order == data::SortDescending;
    const AttachmentKeyOrder forward = CompareAttachmentKeys(column, a, b);
    // Tested before the direction, which keeps tied rows in ascending name order in a descending
    // sort too.
    if (forward.equal) return AttachmentNamesBefore(a, b);
    if (!descending) return forward.less;
    // The arguments are swapped rather than the result negated: a negated `less` would put two
    // rows of the same name each before the other, which std::stable_sort does not allow.
    return CompareAttachmentKeys(column, b, a).less;
}

bool IsMessageFile(std::string_view fileName) {
    const std::string lower = data::AsciiLower(fileName);
    return std::find(std::begin(kMessageFileNames), std::end(kMessageFileNames), lower) !=
           std::end(kMessageFileNames);
}

std::string AttachmentFileName(std::string_view name, std::string_view ext) {
    if (ext.empty()) return std::string(name);
    return std::string(name) + "." + std::string(ext);
}

MailAttachmentTable::MailAttachmentTable(Mail& mail, Asker& asker,
                                         MailAttachmentTableOptions options)
    : mail_(&mail), asker_(&asker), options_(std::move(options)) {}

std::uint64_t MailAttachmentTable::BytesPerKB() const {
    if (options_.bytesPerKB > 0) return options_.bytesPerKB;
    return static_cast<std::uint64_t>(data::BytesPerKB());
}

const MailAttachment* MailAttachmentTable::At(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    // Points into the mail's vector: adding a row may leave it dangling, and a sort puts another
    // entry behind it.
    return &mail_->attachments[static_cast<std::size_t>(row)];
}

std::string MailAttachmentTable::Text(int row, int column) const {
    const MailAttachment* entry = At(row);
    if (!entry) return {};
    switch (static_cast<MailAttachmentColumn>(column)) {
        case MailAttachmentColumn::Name:
            return entry->ID;
        case MailAttachmentColumn::Type:
            // Lowered for display only; the stored extension keeps its case, which file paths and
            // row matching rely on.
            return data::AsciiLower(entry->Ext);
        case MailAttachmentColumn::Size:
            return MailAttachmentSizeText(entry->Size, BytesPerKB());
        case MailAttachmentColumn::Usage:
            return entry->Usage;
    }
    return {};
}

std::string MailAttachmentTable::FilePath(int row) const {
    const MailAttachment* entry = At(row);
    if (!entry || data::IsBlank(mail_->dir)) return {};
    std::string path = data::JoinPath(mail_->dir, AttachmentFileName(entry->ID, entry->Ext));
    // Rename and Delete take the empty result as nothing to act on, so it also covers rows out of
    // range and files that are gone.
    if (!data::FileExists(path)) return {};
    return path;
}

void MailAttachmentTable::Sort(int column, data::SortOrder order) {
    // Both members are set before sorting because the comparison reads them. The clamped column is
    // the one kept, so 7 is remembered as 3.
    column_ = std::clamp(column, 0, kMailAttachmentColumnCount - 1);
    order_ = order;
    std::stable_sort(mail_->attachments.begin(), mail_->attachments.end(),
                     [this](const MailAttachment& a, const MailAttachment& b) {
                         return MailAttachmentBefore(column_, order_, a, b);
                     });
}

bool MailAttachmentTable::AddRow(const data::PathParts& parts, std::optional<std::uint64_t> size,
                                 const std::function<std::string()>& readHtml) {
    auto& rows = mail_->attachments;
    // Name and extension alone identify a row; AddRow, RemoveFile and Rename must agree on this
    // key.
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const MailAttachment& row) {
        return row.ID == parts.Name && row.Ext == parts.Extension;
    });
    if (listed) return false;
    MailAttachment row{.ID = parts.Name, .Ext = parts.Extension};
    // Without a size the file was not found in the folder: the row is still listed, with its usage
    // left empty.
    if (size) {
        row.Size = *size;
        row.Usage = readHtml ? FileUsage(parts.Name, parts.Extension, readHtml)
                             : FileUsage(mail_->dir, parts.Name, parts.Extension);
    }
    rows.push_back(std::move(row));
    return true;
}

bool MailAttachmentTable::AddFile(std::string_view path) {
    const data::PathParts parts = data::SplitPath(path);
    std::optional<std::uint64_t> size;
    // Only the name and extension of the given path count. The size is read from the mail's folder
    // even when the path points elsewhere.
    if (!data::IsBlank(mail_->dir))
        size = AttachmentFileSize(
            data::JoinPath(mail_->dir, AttachmentFileName(parts.Name, parts.Extension)));
    return AddRow(parts, size);
}

int MailAttachmentTable::AddFolderFiles(
    const std::function<bool(std::string_view fileName)>& wanted) {
    if (data::IsBlank(mail_->dir)) return 0;
    auto entries = data::ListDirectory(mail_->dir);
    if (!entries) return 0;
    // The pictures' usage looks into the message's HTML: read once for the whole folder.
    std::optional<std::string> html;
    // Read on the first request and kept, so a folder whose files never ask for the HTML does not
    // load it. It captures a local by reference and must not outlive this call.
    const auto readHtml = [this, &html] {
        if (!html) html = MailHtml(mail_->dir);
        return *html;
    };
    int added = 0;
    for (const data::DirEntry& entry : *entries) {
        if (entry.IsDir || (wanted && !wanted(entry.Name))) continue;
        // Files already listed are not counted and keep the size and usage they had.
        if (AddRow(data::SplitPath(entry.Name), static_cast<std::uint64_t>(entry.Size), readHtml))
            ++added;
    }
    return added;
}

bool MailAttachmentTable::RemoveFile(std::string_view path) {
    const data::PathParts parts = data::SplitPath(path);
    auto& rows = mail_->attachments;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const MailAttachment& row) {
        return row.ID == parts.Name && row.Ext == parts.Extension;
    });
    if (it == rows.end()) return false;
    rows.erase(it);
    return true;
}

bool MailAttachmentTable::CopyIntoFolder(std::string_view file) {
    if (data::IsBlank(mail_->dir)) return false;
    const data::PathParts parts = data::SplitPath(file);
    const std::string target =
        data::JoinPath(mail_->dir, AttachmentFileName(parts.Name, parts.Extension));
    // Checked before copying, so the file already there stays as it is.
    if (data::PathExists(target)) {
        asker_->Note("!file already exists");
        return false;
    }
    if (auto copied = CopyDocument(file, target); !copied) {
        asker_->Note("!" + copied.error().Text());
        return false;
    }
    return AddFile(target);
}

bool MailAttachmentTable::Add() {
    if (data::IsBlank(mail_->dir)) return false;
    const std::vector<std::string> chosen = asker_->InputFiles("File to add to email", "*.*");
    if (chosen.empty()) return false;
    // A file that is refused or fails has shown its own note, and the loop goes on with the rest.
    for (const std::string& file : chosen)
        (void)CopyIntoFolder(file);
    Resort();
    return true;
}

bool MailAttachmentTable::Rename(int row) {
    const std::string path = FilePath(row);
    if (path.empty()) return false;
    // A path was found, so the row exists and At is not null. The copy keeps the old name for the
    // lookup and the closing note after the row has changed.
    const MailAttachment entry = *At(row);
    const std::string answer =
        asker_->Question("Rename attachment [" + entry.ID + "] to", entry.ID);
    if (data::IsBlank(answer)) return false;
    // A name the folder would read otherwise (a path, surrounding blanks or dots) could move the
    // file out of the mail's folder or to a name nobody typed.
    if (data::PathEqualID(answer, entry.ID) || data::PathID(answer) != answer) {
        // A new name that differs only in letter case also ends here, such as "report" for
        // "Report".
        asker_->Note("Attachment not renamed");
        return false;
    }
    const std::string newFileName = AttachmentFileName(answer, entry.Ext);
    const std::string newPath = data::JoinPath(mail_->dir, newFileName);
    if (data::FileExists(newPath)) {
        asker_->Note("Attachment [" + newFileName + "] already exists");
        return false;
    }
    if (data::DirExists(newPath)) {
        asker_->Note("Directory with same name [" + newFileName + "] already exists");
        return false;
    }
    // Comes after every refusal, so the viewer loses its file only when a move is really tried,
    // and before the move, which a held file could block.
    if (options_.releaseViewer) options_.releaseViewer();
    if (auto moved = MoveDocument(path, newPath); !moved) {
        asker_->Note("!" + moved.error().Text());
        return false;
    }
    auto& rows = mail_->attachments;
    // Found by the old name rather than by `row`, since the question and the viewer callback have
    // run in between.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const MailAttachment& r) {
        return r.ID == entry.ID && r.Ext == entry.Ext;
    });
    if (it != rows.end()) it->ID = answer;
    Resort();
    asker_->Note("Renamed attachment\nFrom  [" + AttachmentFileName(entry.ID, entry.Ext) +
                 "]\nTo  [" + newFileName + "]");
    return true;
}

bool MailAttachmentTable::Delete(int row) {
    const std::string path = FilePath(row);
    if (path.empty()) return false;
    const MailAttachment entry = *At(row);
    // The question is put only when the name matches; other files go without one.
    if (IsMessageFile(AttachmentFileName(entry.ID, entry.Ext)) &&
        !asker_->Confirm("Are you sure?\nThis file is not a mail attachment!"))
        return false;
    // The row goes only with its file: a file held open elsewhere stays listed.
    const data::Status removed = options_.remove ? options_.remove(path) : DeleteDocument(path);
    if (!removed) {
        asker_->Note("!" + removed.error().Text());
        return false;
    }
    (void)RemoveFile(path);
    // Also puts rows appended since the last sort into their place.
    Resort();
    return true;
}

}  // namespace kestrel::mail
