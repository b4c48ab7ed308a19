#pragma once
// The document commands of the file table: add a document to the current folder; open, edit,
// label, rename, copy and move the current file; delete the selected files; clean up the books'
// comments and purge the entries gone from disk. Each asks what it needs, refuses existing targets
// before touching anything, reports failures with the error's text and shows the folder again after
// a change.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/declarative/builder.h"
#include "kestrel/files/ClipboardMenus.h"
#include "kestrel/files/FileSelection.h"
#include "kestrel/files/FileTableModel.h"
#include "kestrel/files/core/PaneBooks.h"

namespace kestrel {

class FileDataStore;
struct AreaContext;

class DocumentActions {
  public:
    // Asks and notes through the services of `area` and keeps labels in `labels`; both outlive
    // the actions.
    DocumentActions(const AreaContext& area, FileDataStore& labels, FileSelection& selection,
                    FileTableModel& table, PaneBooks& books)
        : area_(area), labels_(labels), selection_(selection), table_(table), books_(books) {}

    // Lets the viewer close the file before it is moved, renamed or deleted (set by the viewer).
    std::function<void(data::File*)> closeViewer;
    // Points the bookings that name a document at its new path (set by the books).
    std::function<void(std::string_view from, std::string_view to)> bookingsRenamed;

    // The table's context menu as a description. The entries the program shows, hides and
    // enables later are kept from the build by KeepMenuEntries.
    std::vector<gui::decl::MenuItem> MenuItems();
    void KeepMenuEntries();
    // The table's keys: Insert adds a document, Delete deletes the chosen files.
    void KeyUp(std::uint16_t key);
    // Files dropped on the table, moved into the current folder after a confirmation.
    void TakeDroppedFiles(const std::vector<std::string>& names);

    // Moves a file the user picks into the current folder of the current books.
    void AddDocument();
    void OpenDocument();
    void EditDocument();
    // Asks for the current file's colour label and stores it.
    void LabelDocument();
    // Drops the books' comments of files and folders that are gone (only with current books).
    void CleanupDocument();
    // Drops the current folder's entries that are gone from disk, and shows it again if any.
    void PurgeDeletedDocuments();

    void RenameDocument();
    void DeleteDocument();
    void CopyDocument();
    void MoveDocument();

  private:
    // The current file while it exists on disk, else null.
    data::File* Current() const;
    // The selected files that exist on disk, or the current file when none is selected.
    std::vector<data::File*> Chosen() const;
    // The question before the books file is changed: only the answer "sure" goes on.
    bool BooksFileConfirmed(const data::File& file) const;
    // Copies or moves the current file into a folder the user picks.
    void CopyOrMove(bool move);
    void Close(data::File* file);
    // Moves the file (the viewer closes it first), points the bookings at it and shows the folder
    // again; a failure is noted and false.
    bool MoveAndFollow(data::File* file, const std::string& from, const std::string& to);
    void ShowAgain();

    const AreaContext& area_;
    FileDataStore& labels_;
    FileSelection& selection_;
    FileTableModel& table_;
    PaneBooks& books_;
    // The entries of the menu described last, until KeepMenuEntries takes them.
    ClipboardMenus::Made clipboardEntries_{ClipboardMenus::Group::Files};
    gui::ActionPtr purgeEntry_, geoTagEntry_, exifEntry_;
};

// The note when a target exists: "Document [name] already exists", "Directory with same name
// [name] already exists", or none when the path is free.
std::optional<std::string> ExistingTargetNote(std::string_view path, std::string_view name);

}  // namespace kestrel
