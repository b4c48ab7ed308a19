#pragma once
// The editing of the backup definitions as "Manage Backup" does it: the table's cells, the
// current definition's title and destination, Add of a folder at the end and Delete with the last
// definition kept. The list is the settings record's and every edit changes it at once; the
// definitions are only stored, nothing runs them. GUI thread only.

#include <optional>
#include <string>
#include <string_view>

#include "data/List.h"
#include "kestrel/common/core/ManageRecords.h"

namespace kestrel {

class BackupEditor {
  public:
    // The table's columns, in order.
    enum Column { kTitle, kFiles, kProgress, kLastTime, kNextTime, kDestination, kColumns };
    // What the status field always shows: no backup ever runs.
    static constexpr const char* kStatus = "Search pending";

    // `backups` outlives the editor; an empty list gets "my backup". The first definition is the
    // one shown.
    explicit BackupEditor(data::List<Backup>& backups);

    int RowCount() const { return static_cast<int>(backups_.size()); }
    // A cell's text: the title, "files", "progress", the two times (none for the zero time), the
    // destination; empty outside the table.
    std::string Cell(int row, int column) const;

    int Current() const { return current_; }
    // Makes a row inside the list current; false (nothing changes) outside it.
    bool Select(int row);

    std::string Title() const;
    void SetTitle(std::string title);
    std::string Destination() const;
    void SetDestination(std::string destination);
    // The first include's folder; none without one (the field then keeps what it showed).
    std::optional<std::string> Files() const;

    // A definition of the folder answered, at the end; false for a blank answer. The current row
    // stays.
    bool Add(std::string_view folder);
    // The note that refuses a deletion: the last definition is kept.
    std::optional<std::string> DeleteRefusal() const;
    std::string DeleteQuestion() const;
    // Removes the current definition; the row at its place (or the new last) becomes current.
    bool DeleteCurrent();

  private:
    const Backup* Shown() const;

    data::List<Backup>& backups_;
    int current_ = 0;
};

}  // namespace kestrel
