#pragma once
// The document commands of the file table on the current file: rename, delete, copy and move to
// another folder. Each asks what it needs, refuses existing targets before touching anything,
// reports failures with the error's text and shows the folder again after a change.

#include <functional>
#include <string>
#include <string_view>

#include "kestrel/files/FileSelection.h"
#include "kestrel/files/FileTableModel.h"

namespace kestrel {

class DocumentActions {
  public:
    DocumentActions(FileSelection& selection, FileTableModel& table)
        : selection_(selection), table_(table) {}

    // Lets the viewer close the file before it is moved, renamed or deleted (set by the viewer).
    std::function<void(data::File*)> closeViewer;
    // Points the bookings that name a document at its new path (set by the books).
    std::function<void(std::string_view from, std::string_view to)> bookingsRenamed;

    // The table's context menu (Copy, Move, Rename, Delete, Properties, Show EXIF) and its Delete
    // key.
    data::Status AttachTo(gui::TableView& table);

    void RenameDocument();
    void DeleteDocument();
    void CopyDocument();
    void MoveDocument();

  private:
    // The current file while it exists on disk, else null.
    data::File* Current() const;
    // The question before the books file is changed: only the answer "sure" goes on.
    bool BooksFileConfirmed(const data::File& file) const;
    // Copies or moves the current file into a folder the user picks.
    void CopyOrMove(bool move);
    void Close(data::File* file);
    // Moves the file (the viewer closes it first), points the bookings at it and shows the folder
    // again; a failure is noted and false.
    bool MoveAndFollow(data::File* file, const std::string& from, const std::string& to);
    void ShowAgain();

    FileSelection& selection_;
    FileTableModel& table_;
};

// The note when a target exists: "Document [name] already exists", "Directory with same name
// [name] already exists", or none when the path is free.
std::optional<std::string> ExistingTargetNote(std::string_view path, std::string_view name);

}  // namespace kestrel
