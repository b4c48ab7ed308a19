#pragma once
// The program's own clipboard of one file, folder or booking, apart from the system clipboard.
// Each of three panes (file table, folder tree, bookings table) has a group of four entries, Copy,
// Cut, Paste and Cancel, whose texts and enabled states this model keeps; the panes show them
// (Changed tells when to look). Files are pasted by the program's file operations (labels go
// along); folders by an outside copy program on a background task, checked file by file.
//
// Used on the GUI thread only; what it needs of the screens comes through ClipboardSeams.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"

namespace kestrel {

class Asker;

struct ClipboardAction {
    std::string text;
    bool enabled = false;
    bool operator==(const ClipboardAction&) const = default;
};

struct ClipboardGroup {
    ClipboardAction copy{"Copy"}, cut{"Cut"}, paste{"Paste"}, cancel{"Cancel"};
};

// What the bookings table shows of its current booking.
struct BookingRef {
    std::string id;
    std::string contact;
};

struct ClipboardSeams {
    std::function<data::Dir*()> currentDir;
    std::function<data::File*()> currentFile;
    std::function<std::optional<BookingRef>()> currentBooking;
    // The file table shows the folder again.
    std::function<void(data::Dir*)> showDir;
    // The folder tree makes the folder its current item.
    std::function<void(data::Dir*)> selectDir;
    // The folder tree lists the folder's children again / redraws the folder.
    std::function<void(data::Dir*)> treeReset;
    std::function<void(data::Dir*)> treeChanged;
    // The bookings that name the old path as their document name the new one.
    std::function<void(std::string_view from, std::string_view to)> renameDocument;
    // Runs work on a background task, and back on the GUI thread without waiting.
    std::function<void(std::function<void()>)> startTask;
    std::function<void(std::function<void()>)> post;
    // Runs an outside program hidden (no input) and gives its output as text.
    std::function<std::string(std::string_view program, const std::vector<std::string>& args)>
        runProgram;
    // Told after every change of the groups.
    std::function<void()> changed;
};

class FileClipboard {
  public:
    // Its notes and questions go through `asker`, which outlives it.
    FileClipboard(data::DirTree& tree, Asker& asker, ClipboardSeams seams);

    // The switches of the folder copy program.
    std::string copySwitches = "/E/V/Y/I/H/G/R/K/F";
    std::string copyProgram = "xcopy.exe";

    const ClipboardGroup& FileGroup() const { return file_; }
    const ClipboardGroup& DirGroup() const { return dir_; }
    const ClipboardGroup& BookingGroup() const { return booking_; }
    data::File* HeldFile() const { return heldFile_; }
    data::Dir* HeldDir() const { return heldDir_; }
    bool IsEmpty() const { return !heldFile_ && !heldDir_; }

    // The Copy and Cut entries of a group for the item now current.
    void ForFile(const data::File* file);
    void ForDir(const data::Dir* dir);
    void ForBooking(const std::optional<BookingRef>& booking);
    void SetEmpty();
    // Every group from the current folder, file and booking.
    void Refresh();

    void CopyCurrentFile();
    void CutCurrentFile();
    void PasteFile();
    void CopyCurrentDir();
    void CutCurrentDir();
    void PasteDir();
    // Bookings are followed but never held.
    void CopyCurrentBooking() {}
    void CutCurrentBooking() {}
    void PasteBooking() {}
    void Cancel();

  private:
    void HoldFile(bool copy);
    void HoldDir(bool copy);
    void Changed();
    void CopyOrMoveDir(data::Dir* source, data::Dir* current, bool copy);
    void ReportDirPaste(data::Dir* source, data::Dir* receiving, bool copy,
                        const std::string& output, const std::vector<std::string>& differing);

    data::DirTree& tree_;
    Asker& asker_;
    ClipboardSeams seams_;
    data::File* heldFile_ = nullptr;
    data::Dir* heldDir_ = nullptr;
    bool copy_ = false;
    ClipboardGroup file_, dir_, booking_;
};

// The name begins with a dashed date: ten characters, the fifth and eighth a dash, the others
// decimal digits.
bool BeginsWithDashedDate(std::string_view name);

// The relative paths of the existing files below `source` that are not found below `copy` at the
// same relative path with the same bytes (both trees are listed afresh); empty for a whole copy.
std::vector<std::string> FilesNotCopied(data::Dir* source, data::Dir* copy);

}  // namespace kestrel
