/*
 * Carries out the commands of the file table's menu and keys on the files picked there. A command
 * takes its file or folder from the selection, asks through the asker of the area where it needs
 * an answer, and sets the table's folder again after a change on disk so that the rows match.
 * Rename and move share one path, which closes the viewer first and tells the bookings last; a
 * copy touches neither. MenuItems runs before the menu is built and KeepMenuEntries after it,
 * since members of the class hold the built entries in between.
 */
#include "kestrel/files/DocumentActions.h"

#include <algorithm>

#include "data/DirRules.h"
#include "data/File.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "gui/declarative/actions.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/files/ClipboardMenus.h"
#include "kestrel/files/ExifDialog.h"
#include "kestrel/files/FileCommands.h"
#include "kestrel/files/NoBooksNote.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/FileNames.h"
#include "kestrel/files/core/FileOperations.h"
#include "kestrel/files/core/FileTableCells.h"
#include "kestrel/files/core/TrashEntries.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

// The path alone decides; the name is just the text shown, so rename passes the bare file name and
// copy the whole path. With a folder folder.txt in place, renaming old.txt to "folder" gives the
// directory note.
std::optional<std::string> ExistingTargetNote(std::string_view path, std::string_view name) {
    if (data::FileExists(path)) return "Document [" + std::string(name) + "] already exists";
    if (data::DirExists(path))
        return "Directory with same name [" + std::string(name) + "] already exists";
    return std::nullopt;
}

// An entry can outlive its file, since a refresh keeps it until a purge drops it. Callers
// therefore have to expect null even when a row is selected, and an entry with an empty Title
// counts as none.
data::File* DocumentActions::Current() const {
    data::File* file = selection_.DataFile();
    if (!file || !file->Exists() || data::StringIsEmpty(file->Title.View())) return nullptr;
    return file;
}

std::vector<data::File*> DocumentActions::Chosen() const {
    std::vector<data::File*> files;
    for (data::File* file : table_.SelectedFiles()) {
        if (file->Exists() && !data::StringIsEmpty(file->Title.View())) files.push_back(file);
    }
    // The list is empty when no row is selected and also when the test above has dropped the
    // selected ones. In both cases the current file stands in, if it passes the same test.
    if (files.empty()) {
        if (data::File* file = Current()) files.push_back(file);
    }
    return files;
}

// Files other than the books file pass without a question. The preset answer is "doubt" and the
// comparison is exact, so accepting the preset counts as a no.
bool DocumentActions::BooksFileConfirmed(const data::File& file) const {
    if (!IsBooksFile(file.ID.View(), file.Ext.View())) return true;
    return area_.asker.Question(
               "WARNING: This file contains all account data (bookings and contacts)\n"
               "Answer \"sure\" if you are sure",
               "doubt") == "sure";
}

void DocumentActions::Close(data::File* file) {
    if (closeViewer) closeViewer(file);
}

// The viewer lets go of the file before the move, and the bookings get the new path only once the
// move has succeeded, so a failed one leaves them with the old path.
bool DocumentActions::MoveAndFollow(data::File* file, const std::string& from,
                                    const std::string& to) {
    Close(file);
    // The namespace is spelled out because the member MoveDocument, which takes no arguments,
    // would hide the free function.
    if (auto moved = kestrel::MoveDocument(from, to); !moved) {
        area_.asker.Note(moved.error().Message());
        return false;
    }
    if (bookingsRenamed) bookingsRenamed(from, to);
    ShowAgain();
    return true;
}

// Setting the same folder again reloads the rows. Without a folder in the selection the table
// keeps its own.
void DocumentActions::ShowAgain() {
    table_.SetDir(selection_.DataDir() ? selection_.DataDir() : table_.Dir());
}

// Describes the entries without building them. The build writes through the member addresses
// passed here and the handlers hold this, so the object has to outlive both the build and the
// menu.
std::vector<gui::decl::MenuItem> DocumentActions::MenuItems() {
    namespace decl = gui::decl;
    const auto entry = [](const char* text, const char* icon, decl::Handler run,
                          gui::ActionPtr* made = nullptr) {
        return decl::Action{.AssignTo = made,
                            .Text = text,
                            .Image = ResourceIconValue(icon),
                            .OnTriggered = std::move(run)};
    };
    // Capturing entry by reference holds because verb is called only while this function runs. The
    // handler it makes keeps this and the member pointer by value, so it can run long after the
    // return.
    const auto verb = [this, &entry](const char* text, const char* icon,
                                     void (DocumentActions::*command)()) {
        return entry(text, icon, [this, command] { (this->*command)(); });
    };
    // The photo entries show only for a file that has what they show (CheckFileMenuItems).
    return {verb("Add", "create", &DocumentActions::AddDocument),
            verb("Open", "display", &DocumentActions::OpenDocument),
            verb("Edit", "modify", &DocumentActions::EditDocument),
            verb("Label", "heart", &DocumentActions::LabelDocument),
            PaneClipboardMenus().Describe(clipboardEntries_),
            verb("Copy", "copy", &DocumentActions::CopyDocument),
            verb("Move", "move", &DocumentActions::MoveDocument),
            verb("Rename", "rename", &DocumentActions::RenameDocument),
            verb("Delete", "delete", &DocumentActions::DeleteDocument),
            entry("Find", "find", niy),
            verb("Cleanup", "filter", &DocumentActions::CleanupDocument),
            entry("Properties", "info",
                  [this] {
                      // The file is looked up at the click, not when the menu is described.
                      if (data::File* file = Current())
                          (void)FileShowProperties(nullptr, file->Title.View());
                  }),
            PurgeEntry([this] { PurgeDeletedDocuments(); }, purgeEntry_),
            decl::Separator{},
            entry(
                "Show GeoTag", "info",
                [this] { ShowGeoTagOnMap(area_.settings, selection_.DataFile()); }, &geoTagEntry_),
            entry(
                "Show EXIF", "info", [this] { ShowEXIF(area_.settings, Current()); }, &exifEntry_)};
}

// Hands the built entries to the lists that later show, hide or enable them, then resets the
// members so that the next menu starts from empty ones. The reset has to come last, as it drops
// the pointers.
void DocumentActions::KeepMenuEntries() {
    PaneClipboardMenus().Keep(clipboardEntries_);
    KeepPurgeEntry(purgeEntry_);
    PhotoMenuEntries& photo = FileMenuEntries();
    if (geoTagEntry_) photo.showGeoTag.push_back(geoTagEntry_);
    if (exifEntry_) photo.showEXIF.push_back(exifEntry_);
    clipboardEntries_ = {ClipboardMenus::Group::Files};
    purgeEntry_ = geoTagEntry_ = exifEntry_ = nullptr;
    // The new entries get their state for the current file at once instead of at the next change
    // of selection.
    CheckFileMenuItems(selection_.DataFile(), area_.settings.Visual.EXIF);
}

void DocumentActions::KeyUp(std::uint16_t key) {
    if (key == VK_INSERT) AddDocument();
    if (key == VK_DELETE) DeleteDocument();
}

void DocumentActions::TakeDroppedFiles(const std::vector<std::string>& names) {
    ReceiveDroppedFiles(area_.asker, selection_, names);
}

// Books and folder are checked before the dialog opens, then the picked path, then the target. The
// move comes last, so a return before it leaves the disk as it was.
void DocumentActions::AddDocument() {
    data::Dir* dir = selection_.DataDir();
    if (!books_.HasBooks()) {
        NoBooksNote(area_.asker, dir);
        return;
    }
    if (!dir) return;
    const std::string folder = dir->Title.Str();
    const std::string chosen = area_.asker.InputFile("Move document file to [" + folder + "]",
                                                     DocumentTypeFileDialogFilter(area_.types));
    if (data::StringIsEmpty(chosen)) return;
    const data::PathParts parts = data::SplitPath(chosen);
    const std::string name(data::PathName(chosen));  // as on disk: "Photo.JPG" stays so
    if (data::PathEqualID(parts.Folder, folder)) {
        area_.asker.Note("Document not moved (same directory)");
        return;
    }
    const std::string to = data::JoinPath(folder, name);
    if (auto note = ExistingTargetNote(to, name)) {
        area_.asker.Note(*note);
        return;
    }
    // A plain move: the label and comment stay behind.
    if (auto moved = data::MovePlainFile(chosen, to); !moved) {
        area_.asker.Note(moved.error().Message());
        return;
    }
    // The mirror learns of the new file now, however soon after its last scan.
    (void)dir->Refresh(0);
    ShowAgain();
    area_.asker.Note("Moved document  [" + name + "]\nFrom  [" + parts.Folder + "]\nTo  [" +
                     folder + "]");
}

void DocumentActions::OpenDocument() {
    ViewExternDataFile(area_.types, selection_.DataFile());
}

void DocumentActions::EditDocument() {
    OpenEditDocument(area_.types, selection_.DataFile());
}

// The books ask the question and change the text in place; text left as it was means there is
// nothing to store. The label goes both to the store, under the full path, and to the entry in
// memory.
void DocumentActions::LabelDocument() {
    data::File* file = selection_.DataFile();
    if (!file || !file->Exists()) return;
    std::string label = file->Label.Str();
    books_.AskLabel(data::JoinWords({"LABEL", "file", file->ID.Str()}), label);
    if (label == file->Label.Str()) return;
    labels_.SetLabel(file->Title.View(), data::StringIsEmpty(label) ? "" : label);
    file->Label.Set(label);
    // A file the table does not list has a row below zero and no cell to repaint.
    if (const int row = table_.RowOf(file); row >= 0) table_.PublishRowChanged(row);
}

void DocumentActions::CleanupDocument() {
    if (books_.HasBooks()) books_.CleanupComments();
}

void DocumentActions::PurgeDeletedDocuments() {
    data::Dir* dir = selection_.DataDir();
    // A false result means no entry was dropped, so the table and the purge entries can stay as
    // they are.
    if (!dir || !dir->PurgeDeleted()) return;
    ShowAgain();
    CheckPurgeEntries(dir);
}

void DocumentActions::RenameDocument() {
    data::File* file = Current();
    if (!file) return;
    const std::string path = file->Title.Str();
    const data::PathParts parts = data::SplitPath(path);
    const std::string answer =
        AskEntryName(area_.asker, "Rename [" + parts.Name + "] to", parts.Name);
    if (data::StringIsEmpty(answer)) return;
    // The comparison ignores case, so "OLD" for "old" ends here. Further on, the file itself would
    // be found as an existing target.
    if (data::PathEqualID(answer, parts.Name)) {
        area_.asker.Note("Document not renamed");
        return;
    }
    // The extension as on disk (the splitter gives it in lower case).
    const std::string oldName(data::PathName(path));
    // The name part is cut off by its length: archive.tar.GZ has the name archive.tar, 11
    // characters, so ".GZ" is kept and "backup" becomes backup.GZ. The min keeps substr from
    // throwing if the name were the longer one.
    const std::string newName =
        answer + oldName.substr(std::min(parts.Name.size(), oldName.size()));
    const std::string to = data::JoinPath(parts.Folder, newName);
    if (auto note = ExistingTargetNote(to, newName)) {
        area_.asker.Note(*note);
        return;
    }
    if (!MoveAndFollow(file, path, to)) return;
    // The renamed file stays the current one, so the window's title and the panes name it anew.
    if (data::Dir* folder = file->Parent) {
        (void)folder->Refresh(0);
        ShowAgain();
        // The lookup needs the refresh above, which brings the new name into the folder. When the
        // table does not take the file, the selection is set directly.
        if (data::File* renamed = folder->FindFile(answer, parts.Extension, false);
            renamed && !table_.SetFile(renamed))
            selection_.SetDataFile(renamed);
    }
    area_.asker.Note("Renamed document\nFrom  [" + oldName + "]\nTo  [" + newName + "]");
}

// One confirmation covers the whole list; the word for the books file is asked afterwards.
// Refusing it skips that file alone and the others still go.
void DocumentActions::DeleteDocument() {
    std::vector<data::File*> files = Chosen();
    if (files.empty()) return;
    std::vector<std::string> paths;
    for (const data::File* file : files)
        paths.push_back(file->Title.Str());
    if (!area_.asker.Confirm(DeleteDocumentsQuestion(paths))) return;
    std::vector<TrashEntry> entries;
    for (data::File* file : files) {
        if (!BooksFileConfirmed(*file)) continue;
        Close(file);
        entries.push_back({.file = file});
    }
    const TrashOutcome outcome = TrashAll(area_.asker, entries);
    // Some files may go while others fail, so one removal is enough to show the folder again.
    // Failures take the place of the success note.
    if (!outcome.removed.empty()) ShowAgain();
    if (!outcome.failures.empty()) {
        area_.asker.Note(data::JoinLines(outcome.failures));
    } else if (outcome.removed.size() == 1) {
        area_.asker.Note("Deleted document  [" + outcome.removed.front() + "]");
    } else if (outcome.removed.size() > 1) {
        area_.asker.Note("Deleted " + std::to_string(outcome.removed.size()) + " documents");
    }
}

void DocumentActions::CopyDocument() {
    CopyOrMove(false);
}

void DocumentActions::MoveDocument() {
    CopyOrMove(true);
}

// The books file needs its word for a copy as well as for a move. The target is compared with the
// file's own folder before the existence check, which would otherwise report the file itself.
void DocumentActions::CopyOrMove(bool move) {
    data::File* file = Current();
    if (!file) return;
    if (!BooksFileConfirmed(*file)) return;
    const std::string path = file->Title.Str();
    const std::string id = file->ID.Str();
    const std::string target =
        area_.asker.Dir((move ? "Move file [" : "Copy file [") + id + "] to directory", "");
    if (data::StringIsEmpty(target)) return;
    const data::PathParts parts = data::SplitPath(path);
    if (data::PathEqualID(target, parts.Folder)) {
        area_.asker.Note(move ? "Document not moved" : "Document not copied");
        return;
    }
    const std::string name(data::PathName(path));  // as on disk: "Photo.JPG" stays so
    const std::string to = data::JoinPath(target, name);
    if (auto note = ExistingTargetNote(to, to)) {
        area_.asker.Note(*note);
        return;
    }
    if (move) {
        if (!MoveAndFollow(file, path, to)) return;
    } else if (auto copied = kestrel::CopyDocument(path, to); !copied) {
        area_.asker.Note(copied.error().Message());
        return;
    }
    area_.asker.Note(std::string(move ? "Moved document [" : "Copied document [") + name +
                     "]\nFrom  [" + parts.Folder + "]\nTo  [" + target + "]");
}

}  // namespace kestrel
