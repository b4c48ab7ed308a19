/*
 * Edits a list of backup definitions in place, through a reference to the caller's list. The
 * title, destination, file and delete methods act on the row last chosen with Select, and go
 * through Shown, which gives null when that row isn't in the list. The constructor and
 * DeleteRefusal keep the editor from working on, or leaving behind, an empty list.
 */
#include "kestrel/tools/core/BackupEditor.h"

#include <algorithm>
#include <utility>

#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/tools/core/BackupDefinitions.h"

namespace kestrel {

namespace {

std::string TimeCell(const data::Time& time) {
    return time.IsZero() ? std::string() : data::DateTimeAsString(time);
}

}  // namespace

BackupEditor::BackupEditor(data::List<Backup>& backups) : backups_(backups) {
    // Row 0 must exist, because current_ starts at 0.
    if (backups_.empty()) backups_.push_back(FirstBackup());
}

std::string BackupEditor::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    const Backup& backup = backups_[static_cast<std::size_t>(row)];
    switch (column) {
        case kTitle:
            return backup.Title;
        case kFiles:
            return "files";
        case kProgress:
            return "progress";
        case kLastTime:
            return TimeCell(backup.Schedule.LastTime);
        case kNextTime:
            return TimeCell(backup.Schedule.NextTime);
        case kDestination:
            return backup.Destination;
        default:
            return {};
    }
}

bool BackupEditor::Select(int row) {
    if (row < 0 || row >= RowCount()) return false;
    current_ = row;
    return true;
}

const Backup* BackupEditor::Shown() const {
    // Checked against the list's size at each call, since the list's owner can also change it.
    if (current_ < 0 || current_ >= RowCount()) return nullptr;
    return &backups_[static_cast<std::size_t>(current_)];
}

std::string BackupEditor::Title() const {
    const Backup* backup = Shown();
    return backup ? backup->Title : std::string();
}

void BackupEditor::SetTitle(std::string title) {
    // Shown only checks the row here; its pointer is const, so the write goes through the list.
    if (Shown()) backups_[static_cast<std::size_t>(current_)].Title = std::move(title);
}

std::string BackupEditor::Destination() const {
    const Backup* backup = Shown();
    return backup ? backup->Destination : std::string();
}

void BackupEditor::SetDestination(std::string destination) {
    if (Shown()) backups_[static_cast<std::size_t>(current_)].Destination = std::move(destination);
}

std::optional<std::string> BackupEditor::Files() const {
    const Backup* backup = Shown();
    if (!backup || backup->Includes.empty()) return std::nullopt;
    return backup->Includes.front().DirName;
}

bool BackupEditor::Add(std::string_view folder) {
    if (data::IsBlank(folder)) return false;
    backups_.push_back(BackupOfFolder(folder));
    return true;
}

std::optional<std::string> BackupEditor::DeleteRefusal() const {
    if (RowCount() < 2) return "Can not delete last backup definition";
    return std::nullopt;
}

std::string BackupEditor::DeleteQuestion() const {
    return data::JoinWords({"Delete backup:", Title()});
}

bool BackupEditor::DeleteCurrent() {
    // The refusal comes first, so at least one definition is left after the erase.
    if (DeleteRefusal() || !Shown()) return false;
    backups_.erase(backups_.begin() + current_);
    // With three rows and current row 2, two rows remain and min(2, 1) gives 1; a current row of 1
    // would stay 1.
    current_ = std::min(current_, RowCount() - 1);
    return true;
}

}  // namespace kestrel
