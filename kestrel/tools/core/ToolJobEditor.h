#pragma once
// The editing of the saved file jobs, searches and batch renames, as their dialogs do it: the list
// (never empty once a dialog opened it when a folder is known), the current job and its fields,
// adding one for a folder at the front, deleting with the last one kept. The list is the settings
// record's and every edit changes it at once. GUI thread only.

#include <optional>
#include <string>

#include "data/Dir.h"
#include "data/List.h"
#include "data/Time.h"
#include "kestrel/common/core/ManageRecords.h"

namespace kestrel {

// The fields the dialogs edit as text; the last five are a rename's only.
enum class JobText {
    Description,
    Dir,
    DirID,
    FileID,
    FileExt,
    Command,
    NewDirID,
    NewFileID,
    NewFileExt,
    Replace,
    With
};
enum class JobDate { After, Before };

inline DirSearch& SearchOf(DirSearch& job) {
    return job;
}
inline DirSearch& SearchOf(DirRename& job) {
    return job.Search;
}
inline const DirSearch& SearchOf(const DirSearch& job) {
    return job;
}
inline const DirSearch& SearchOf(const DirRename& job) {
    return job.Search;
}

template <class Job>
class JobListEditor {
  public:
    // `jobs` outlives the editor. An empty list gets the job of `fallback` (the current folder,
    // else the first drive) described "all files"; without one it stays empty.
    JobListEditor(data::List<Job>& jobs, const data::Dir* fallback);

    int RowCount() const { return static_cast<int>(jobs_.size()); }
    // The row's description; empty outside the list.
    std::string Description(int row) const;
    // The table's one column: the description; empty elsewhere.
    std::string Cell(int row, int column) const { return column == 0 ? Description(row) : ""; }

    int Current() const { return current_; }
    // The current job; null while the list is empty.
    Job* Record();
    // Makes a row inside the list current; false (nothing changes) outside it.
    bool Select(int row);

    // The opening: without a folder row 0; with one the first job of that top folder, or a new
    // one for it at the front. The row that becomes current (-1 for an empty list).
    int Open(const data::Dir* folder);
    // A new job for the folder at the front, made current; false without a folder.
    bool Add(const data::Dir* folder);
    // The note that refuses a deletion: the last job is kept.
    std::optional<std::string> DeleteRefusal() const;
    // The question before the current job goes.
    std::string DeleteQuestion() const;
    // Removes the current job; row 0 becomes current. False when none was removed.
    bool DeleteCurrent();

    // The current job's fields; empty, zero or false without one (or for a rename's field of a
    // search). A text edit of a field the job doesn't have changes nothing.
    std::string Text(JobText field) const;
    void SetText(JobText field, std::string text);
    // The zero time is no bound: an edit that shows no date.
    data::Time Date(JobDate bound) const;
    void SetDate(JobDate bound, data::Time time);
    int Digits() const;
    void SetDigits(int digits);
    bool Copy() const;
    void SetCopy(bool copy);
    // The run button of a rename: "Copy files" or "Rename files" after its check box.
    std::string RunButtonText() const;

  private:
    std::string* TextField(JobText field);

    data::List<Job>& jobs_;
    int current_ = -1;
};

// A new job of each kind for a folder, and the one made for an empty list.
DirSearch NewJob(const data::Dir& folder, const DirSearch*);
DirRename NewJob(const data::Dir& folder, const DirRename*);

extern template class JobListEditor<DirSearch>;
extern template class JobListEditor<DirRename>;
using SearchEditor = JobListEditor<DirSearch>;
using RenameEditor = JobListEditor<DirRename>;

}  // namespace kestrel
