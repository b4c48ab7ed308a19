#pragma once
// The Files table of a mail: its rows are the mail's attachment list (the table keeps none of its
// own), each row a file of the mail's folder. Adding copies chosen files into the folder, renaming
// and deleting act on the folder itself; the order is the column's, stable. A rename stays inside
// the mail's folder, and a delete that fails keeps its row. GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Path.h"
#include "data/Value.h"
#include "kestrel/mail/core/MailListRows.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel {
class Asker;
}  // namespace kestrel

namespace kestrel::mail {

// Name, Type, Size, Usage.
enum class MailAttachmentColumn { Name, Type, Size, Usage };
inline constexpr int kMailAttachmentColumnCount = 4;
const MailColumnLook& MailAttachmentColumnLookOf(int column);

// A byte count lined up with the units: below 10 K the count and three blanks, then "Kb", "Mb",
// "Gb", "Tb" and "Pb" of whole units (integer division), each up to 10 of the next.
std::string MailAttachmentSizeText(std::uint64_t bytes, std::uint64_t bytesPerKB);

// Whether row `a` goes before `b` sorted by the column; descending swaps the two. Ties on type,
// size or usage fall back to the lower-cased names ascending, whatever the order.
bool MailAttachmentBefore(int column, data::SortOrder order, const MailAttachment& a,
                          const MailAttachment& b);

// "email.txt", "email.html" and "mime.txt" in any letter case: the files of the message itself.
bool IsMessageFile(std::string_view fileName);

// "name.ext", or the name alone without an extension.
std::string AttachmentFileName(std::string_view name, std::string_view ext);

struct MailAttachmentTableOptions {
    // Lets go of a file the document viewer may hold before a rename; may be empty.
    std::function<void()> releaseViewer;
    // Removes a file of the folder; empty: the program's delete (labels and comments follow).
    std::function<data::Status(std::string_view path)> remove;
    // Bytes in a kilobyte for the size texts; 0: the program's setting.
    std::uint64_t bytesPerKB = 0;
};

class MailAttachmentTable {
  public:
    // Its questions, file choosers and notes go to `asker`, which outlives it.
    MailAttachmentTable(Mail& mail, Asker& asker, MailAttachmentTableOptions options = {});
    MailAttachmentTable(const MailAttachmentTable&) = delete;
    MailAttachmentTable& operator=(const MailAttachmentTable&) = delete;

    Mail& Owner() const { return *mail_; }
    int RowCount() const { return static_cast<int>(mail_->attachments.size()); }
    // The row's entry; null outside the rows.
    const MailAttachment* At(int row) const;
    std::string Text(int row, int column) const;
    // The full path of the row's file when the mail's folder holds it; empty otherwise (no icon).
    std::string FilePath(int row) const;

    // Sorts the rows stably by the column and order, which are kept for Resort.
    void Sort(int column, data::SortOrder order);
    void Resort() { Sort(column_, order_); }
    int SortedColumn() const { return column_; }
    data::SortOrder SortOrder() const { return order_; }

    // Appends the row of a file (by name and extension) unless one is there; the folder's file
    // gives its size and usage. True when a row was added.
    bool AddFile(std::string_view path);
    // Adds the rows of the folder's files (not its folders) that `wanted` takes by their file
    // name (all without it), reading the folder once; gives how many rows were added.
    int AddFolderFiles(const std::function<bool(std::string_view fileName)>& wanted = {});
    // Removes the first row of the file's name and extension; true when one went.
    bool RemoveFile(std::string_view path);

    // Copies a file (chosen or dropped) into the mail's folder and lists it; a name the folder
    // holds already is refused with "!file already exists", a failed copy shown. True when listed.
    bool CopyIntoFolder(std::string_view file);

    // The commands; each true when the rows changed (the view then shows them again).
    // Add: asks for files and copies each into the folder, refusing a name the folder holds.
    bool Add();
    // Rename: asks for the row's new name; the extension stays.
    bool Rename(int row);
    // Delete: the message's own files only after a question.
    bool Delete(int row);

  private:
    std::uint64_t BytesPerKB() const;
    // Appends a row unless one of that name and extension is there; a file of the folder gives
    // its size and usage.
    bool AddRow(const data::PathParts& parts, std::optional<std::uint64_t> size,
                const std::function<std::string()>& readHtml = {});

    Mail* mail_;
    Asker* asker_;
    MailAttachmentTableOptions options_;
    int column_ = static_cast<int>(MailAttachmentColumn::Usage);
    data::SortOrder order_ = data::SortAscending;
};

}  // namespace kestrel::mail
