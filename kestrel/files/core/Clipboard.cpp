/*
 * Holds one file or folder by pointer from Copy or Cut until it is pasted or cancelled, and keeps
 * the menu entries in step. Copy and Cut pass through HoldFile or HoldDir, which empty the
 * clipboard first, so a file and a folder are not held together. A file is pasted at once. A
 * folder is merged, or goes to a task that runs the copy program, compares the two trees and then
 * reports. SetEmpty resets Paste and Cancel but leaves Copy and Cut as they were, so Refresh has
 * to follow it.
 */
#include "kestrel/files/core/Clipboard.h"

#include <map>

#include "data/File.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/files/core/FileOperations.h"

namespace kestrel {

namespace {

std::string Words(std::initializer_list<std::string_view> words) {
    return data::JoinWords(std::vector<std::string>(words.begin(), words.end()));
}

// The break stands between lines, with none after the last: five lines give four breaks.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// Every existing file below `dir` by its relative path; the tree is listed afresh (links are not
// entered).
std::map<std::string, const data::File*> FilesBelow(data::Dir* dir) {
    (void)dir->Open(1000);
    data::FilesFoundPerExt found;
    dir->Find(found);
    const std::string base = dir->Title.Str();
    std::map<std::string, const data::File*> files;
    for (const data::File* file : found.files) {
        const std::string title = file->Title.Str();
        // One more than the base length drops the separator too: below "C:\Trip" (7 characters)
        // the file "C:\Trip\a\two.txt" is cut from position 8 and gets the key "a\two.txt". Keys
        // of two trees can thus be compared directly. The map does not own the files it points at.
        if (title.size() > base.size()) files[title.substr(base.size() + 1)] = file;
    }
    return files;
}

// Copies the entries of `from` into `to` that `to` does not hold yet.
void MergeCopy(data::DirTree& tree, data::Dir* from, data::Dir* to) {
    (void)from->Refresh(0);
    for (const data::File* file : from->Files()) {
        if (!file->Exists()) continue;
        const std::string target = data::JoinPath(to->Title.View(), file->DiskName());
        // A name already taken by a file or a folder is left alone, so a merge overwrites nothing
        // in `to`.
        if (data::FileExists(target) || data::DirExists(target)) continue;
        (void)CopyDocument(file->Title.View(), target);
    }
    for (data::Dir* dir : from->SubDirs()) {
        if (!dir->Exists() || dir->IsLink()) continue;  // a link's target is not ours to copy
        const std::string target = data::JoinPath(to->Title.View(), dir->ID.View());
        // A subfolder whose name is taken is passed over whole; its contents are not merged one
        // level down.
        if (data::DirExists(target) || data::FileExists(target)) continue;
        (void)data::CopyDir(tree, dir->Title.View(), target);
    }
    (void)to->Refresh(0);
}

}  // namespace

bool BeginsWithDashedDate(std::string_view name) {
    if (name.size() < 10) return false;
    for (std::size_t i = 0; i < 10; ++i) {
        // Just the shape is tested, not the calendar, so "2024-99-99" passes. "2024-3-01 Trip"
        // fails at index 6, where a dash stands in place of a digit.
        const bool dash = i == 4 || i == 7;
        if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
    }
    return true;
}

std::vector<std::string> FilesNotCopied(data::Dir* source, data::Dir* copy) {
    const std::map<std::string, const data::File*> from = FilesBelow(source);
    const std::map<std::string, const data::File*> to = FilesBelow(copy);
    std::vector<std::string> differing;
    // The walk goes over the source's files alone: extra files in the copy and missing empty
    // folders do not count. The map's order makes the result sorted by path.
    for (const auto& [path, file] : from) {
        const auto found = to.find(path);
        if (found == to.end() || !data::IsIdenticalFile(file, found->second)) {
            differing.push_back(path);
        }
    }
    return differing;
}

// The tree and the asker are kept by reference and must outlive the clipboard. Each seam may be
// left unset, as it is tested before it is called.
FileClipboard::FileClipboard(data::DirTree& tree, Asker& asker, ClipboardSeams seams)
    : tree_(tree), asker_(asker), seams_(std::move(seams)) {}

void FileClipboard::Changed() {
    if (seams_.changed) seams_.changed();
}

void FileClipboard::ForFile(const data::File* file) {
    // Copy and Cut are offered just while nothing is held, so a held item must be pasted or
    // cancelled before another is picked from the menu. The pointer is tested first, which lets
    // the texts below read the name only when there is a file.
    const bool on = file && IsEmpty();
    file_.copy = {on ? Words({"Copy", "File", file->ID.View()}) : "Copy", on};
    file_.cut = {on ? Words({"Cut", "File", file->ID.View()}) : "Cut", on};
}

void FileClipboard::ForDir(const data::Dir* dir) {
    // A folder without a parent is the root of a drive and can't be copied or cut.
    const bool on = dir && dir->Exists() && dir->Parent && IsEmpty();
    dir_.copy = {on ? Words({"Copy", "Dir", dir->ID.View()}) : "Copy", on};
    dir_.cut = {on ? Words({"Cut", "Dir", dir->ID.View()}) : "Cut", on};
}

void FileClipboard::ForBooking(const std::optional<BookingRef>& booking) {
    const bool on = booking && IsEmpty();
    // The booking is read only when there is one; otherwise both entries fall back to their bare
    // words.
    const std::string named = on ? Words({booking->id, booking->contact}) : "";
    booking_.copy = {on ? Words({"Copy", named}) : "Copy", on};
    booking_.cut = {on ? Words({"Cut", named}) : "Cut", on};
}

// Whether the last hold was a copy is not reset, since it matters only while something is held.
void FileClipboard::SetEmpty() {
    heldFile_ = nullptr;
    heldDir_ = nullptr;
    for (ClipboardGroup* group : {&file_, &dir_, &booking_}) {
        group->paste = {"Paste", false};
        group->cancel.enabled = false;
    }
    Changed();
}

// Paste is not touched here: HoldFile and HoldDir set its text and SetEmpty takes it back.
void FileClipboard::Refresh() {
    ForDir(seams_.currentDir ? seams_.currentDir() : nullptr);
    ForFile(seams_.currentFile ? seams_.currentFile() : nullptr);
    ForBooking(seams_.currentBooking ? seams_.currentBooking() : std::nullopt);
    for (ClipboardGroup* group : {&file_, &dir_, &booking_})
        group->cancel.enabled = !IsEmpty();
    Changed();
}

void FileClipboard::HoldFile(bool copy) {
    // Emptying comes before the current file is looked up, so a Copy or Cut with no current file
    // still drops what was held before.
    SetEmpty();
    data::File* current = seams_.currentFile ? seams_.currentFile() : nullptr;
    if (!current) return;
    heldFile_ = current;
    copy_ = copy;
    file_.paste = {Words({"Paste", "File", current->ID.View()}), true};
    // Runs after the pointer is set: IsEmpty is false by now, which turns Copy and Cut off and
    // Cancel on in all three groups.
    Refresh();
}

void FileClipboard::HoldDir(bool copy) {
    SetEmpty();
    data::Dir* current = seams_.currentDir ? seams_.currentDir() : nullptr;
    if (!current) return;
    heldDir_ = current;
    copy_ = copy;
    dir_.paste = {Words({"Paste", "Dir", current->ID.View()}), true};
    Refresh();
}

void FileClipboard::CopyCurrentFile() {
    HoldFile(true);
}

void FileClipboard::CutCurrentFile() {
    HoldFile(false);
}

void FileClipboard::CopyCurrentDir() {
    HoldDir(true);
}

void FileClipboard::CutCurrentDir() {
    HoldDir(false);
}

void FileClipboard::Cancel() {
    SetEmpty();
    Refresh();
}

void FileClipboard::PasteFile() {
    data::File* file = heldFile_;
    data::Dir* current = seams_.currentDir ? seams_.currentDir() : nullptr;
    if (!file || !current) return;
    // Path and name are kept as own strings, so the bookings and the note can still name the old
    // place after the move.
    const std::string from = file->Title.Str();
    const std::string name = file->DiskName();
    const std::string target = data::JoinPath(current->Title.View(), name);
    // Pasting into the file's own folder does nothing and keeps the hold. The test stands before
    // the one for an existing target, which would otherwise report the file as its own obstacle.
    if (target == from) return;
    if (data::FileExists(target)) {
        asker_.Note("Document [" + target + "] already exists");
        // Returns without emptying, so the user can choose another folder or clear the name and
        // paste again.
        return;
    }
    if (data::DirExists(target)) {
        asker_.Note("Directory with same name [" + target + "] already exists");
        return;
    }
    const std::string fromDir = file->Parent ? file->Parent->Title.Str() : "";
    const std::string toDir = current->Title.Str();
    if (copy_) {
        if (data::Result<std::int64_t> copied = CopyDocument(from, target); !copied) {
            asker_.Note(copied.error().Text());
        } else {
            asker_.Note("Copied document [" + name + "]\nFrom  [" + fromDir + "]\nTo  [" + toDir +
                        "]");
        }
    } else if (data::Status moved = MoveDocument(from, target); !moved) {
        asker_.Note(moved.error().Text());
    } else {
        // Bookings follow the file only once the move has succeeded. After a copy the old path is
        // still good, so they are left alone.
        if (seams_.renameDocument) seams_.renameDocument(from, target);
        if (seams_.showDir) seams_.showDir(current);
        asker_.Note("Moved document [" + name + "]\nFrom  [" + fromDir + "]\nTo  [" + toDir + "]");
    }
    // Reached after a failed copy or move as well: the error has been noted and the hold ends.
    SetEmpty();
    Refresh();
}

void FileClipboard::PasteDir() {
    data::Dir* source = heldDir_;
    data::Dir* current = seams_.currentDir ? seams_.currentDir() : nullptr;
    if (!source || !current) return;
    // The question is asked only when both names begin with a date, as in "2024-03-01 Trip" pasted
    // into "2024-03-05 Trip". A refusal falls through to the ordinary paste as a subfolder.
    if (BeginsWithDashedDate(source->ID.View()) && BeginsWithDashedDate(current->ID.View()) &&
        asker_.Confirm("Merge directory")) {
        if (source->ContainsDir(current)) return;
        // Only a Cut moves the entries and deletes the source; a Copy copies them.
        if (copy_) {
            MergeCopy(tree_, source, current);
        } else {
            (void)current->Merge(source, true);
        }
        SetEmpty();
        Refresh();
        return;
    }
    const std::string receivingPath = data::JoinPath(current->Title.View(), source->ID.View());
    // The paths are equal when the folder is pasted into its own parent: C:\a\Trip into C:\a gives
    // C:\a\Trip again. A target inside the source is refused too, as the copy would have to hold
    // itself.
    if (receivingPath == source->Title.View() || source->ContainsDir(current)) return;
    if (data::DirExists(receivingPath) || data::FileExists(receivingPath)) {
        asker_.Note("Directory with same name [" + receivingPath + "] already exists");
        return;
    }
    // Folders and mode go along as arguments because SetEmpty follows at once, while the task may
    // still be running.
    CopyOrMoveDir(source, current, copy_);
    SetEmpty();
    Refresh();
}

void FileClipboard::CopyOrMoveDir(data::Dir* source, data::Dir* current, bool copy) {
    data::Dir* receiving = current->MakeSubDir(source->ID.View());
    if (!receiving) {
        asker_.Note("!Directory [" + data::JoinPath(current->Title.View(), source->ID.View()) +
                    "] can't be made");
        return;
    }
    // The tree lists the children again first, so that it knows the new folder when asked to
    // select it.
    if (seams_.treeReset) seams_.treeReset(current);
    if (seams_.selectDir) seams_.selectDir(receiving);
    const std::vector<std::string> args = {source->Title.Str(), receiving->Title.Str(),
                                           copySwitches};
    // Program and switches are copied here, so the task does not read the public fields from
    // another thread. The task keeps plain pointers, so the clipboard and both folders must live
    // until the report has run.
    const std::string program = copyProgram;
    auto task = [this, source, receiving, copy, args, program] {
        (void)FilesBelow(source);
        const std::string output =
            seams_.runProgram ? seams_.runProgram(program, args) : std::string();
        // Success is judged by this comparison; the program's output is only shown to the user.
        std::vector<std::string> differing = FilesNotCopied(source, receiving);
        auto report = [this, source, receiving, copy, output, differing = std::move(differing)] {
            ReportDirPaste(source, receiving, copy, output, differing);
        };
        if (seams_.post) {
            seams_.post(report);
        } else {
            // Without a way to post, the report runs right where the task does.
            report();
        }
    };
    if (seams_.startTask) {
        seams_.startTask(task);
    } else {
        task();
    }
}

// Ends a folder paste in one of three ways: some files differ and nothing is deleted, a copy is
// complete, or a move is complete and the source is deleted. The comparison must come before the
// call, since `differing` alone decides whether the source may go.
void FileClipboard::ReportDirPaste(data::Dir* source, data::Dir* receiving, bool copy,
                                   const std::string& output,
                                   const std::vector<std::string>& differing) {
    (void)receiving->Refresh(0);
    const std::string kind = copy ? "COPY DIR: " : "MOVE DIR: ";
    const std::string from = Words({"from:", source->Title.View()});
    const std::string to = Words({"to:", receiving->Title.View()});
    if (!differing.empty()) {
        // The source stays: it may hold the only good copy of these files.
        std::vector<std::string> lines = {
            kind + "failed or source file altered during copy, check result manually please", from,
            to, output};
        for (const std::string& path : differing)
            lines.push_back(Words({"not copied alike:", path}));
        asker_.Note(Lines(lines));
    } else if (copy) {
        asker_.Note(Lines({kind + "done", from, to, output}));
    } else {
        // Every file arrived byte for byte: the source goes with the program's own recursive
        // delete (which removes links, never what they point at).
        const data::Status deleted = source->Delete();
        if (deleted) {
            asker_.Note(Lines(
                {kind + "done", from, to, output, Words({"removed:", source->Title.View()})}));
        } else {
            asker_.Note(Lines({kind + "copied, but the source could not be removed", from, to,
                               output, deleted.error().Text()}));
        }
        // Done after a failed delete too, as part of the source may be gone by then. The source
        // object is still read after its folder was deleted.
        if (data::Dir* parent = source->Parent) {
            (void)parent->Refresh(0);
            if (seams_.treeChanged) seams_.treeChanged(parent);
        }
    }
    if (seams_.selectDir) seams_.selectDir(receiving);
}

}  // namespace kestrel
