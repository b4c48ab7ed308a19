/*
 * Edits a list of saved searches or renames in place through one template, with a current row as
 * its only state of its own. Opening, adding, selecting and deleting move that row; the field
 * methods then go through Record or TextField to the job it names and write straight into the
 * caller's list. SearchOf gives both kinds of job the same search part, and kIsRename switches in
 * the fields that a rename has on top. Methods that find no current job return an empty value or
 * do nothing.
 */
#include "kestrel/tools/core/ToolJobEditor.h"

#include <type_traits>
#include <utility>

#include "data/Strings.h"
#include "kestrel/tools/core/RenamePlan.h"
#include "kestrel/tools/core/SearchWalk.h"

namespace kestrel {

namespace {

// Used with `if constexpr`, so code that touches ChangeTo is not instantiated for DirSearch, which
// would not compile with it.
template <class Job>
constexpr bool kIsRename = std::is_same_v<Job, DirRename>;

// The word goes into the notes as it stands, capital included: "Can not delete last search
// definition", but "Can not delete last Rename definition".
template <class Job>
const char* KindWord() {
    return kIsRename<Job> ? "Rename" : "search";
}

}  // namespace

// The unnamed pointer only selects the overload for the job type; callers pass a typed null and it
// is never read.
DirSearch NewJob(const data::Dir& folder, const DirSearch*) {
    return NewDirSearch(folder);
}
DirRename NewJob(const data::Dir& folder, const DirRename*) {
    return NewDirRename(folder);
}

template <class Job>
JobListEditor<Job>::JobListEditor(data::List<Job>& jobs, const data::Dir* fallback) : jobs_(jobs) {
    // Only an empty list is filled, so saved jobs are never changed by opening an editor. With
    // neither jobs nor a fallback, current_ keeps its -1 and Record returns null.
    if (jobs_.empty() && fallback != nullptr) {
        Job first = NewJob(*fallback, static_cast<const Job*>(nullptr));
        SearchOf(first).Description = "all files";
        jobs_.push_back(std::move(first));
    }
    if (!jobs_.empty()) current_ = 0;
}

template <class Job>
std::string JobListEditor<Job>::Description(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return SearchOf(jobs_[static_cast<std::size_t>(row)]).Description;
}

// The range is checked on each call because the list belongs to the caller and can change size
// outside the editor. Fetch the pointer again after Add or DeleteCurrent, since the current row
// then stands for another job.
template <class Job>
Job* JobListEditor<Job>::Record() {
    if (current_ < 0 || current_ >= RowCount()) return nullptr;
    return &jobs_[static_cast<std::size_t>(current_)];
}

template <class Job>
bool JobListEditor<Job>::Select(int row) {
    if (row < 0 || row >= RowCount()) return false;
    current_ = row;
    return true;
}

template <class Job>
int JobListEditor<Job>::Open(const data::Dir* folder) {
    if (folder == nullptr) {
        current_ = jobs_.empty() ? -1 : 0;
        return current_;
    }
    // The comparison is exact, letter case included, and the first match wins. Later jobs for the
    // same folder are reached through Select.
    const std::string title = folder->Title.Str();
    for (int row = 0; row < RowCount(); ++row) {
        if (SearchOf(jobs_[static_cast<std::size_t>(row)]).Dir == title) {
            current_ = row;
            return row;
        }
    }
    // No job has this folder, so Add puts one at row 0 and the former rows move down by one.
    Add(folder);
    return current_;
}

template <class Job>
bool JobListEditor<Job>::Add(const data::Dir* folder) {
    if (folder == nullptr) return false;
    jobs_.insert(jobs_.begin(), NewJob(*folder, static_cast<const Job*>(nullptr)));
    current_ = 0;
    return true;
}

template <class Job>
std::optional<std::string> JobListEditor<Job>::DeleteRefusal() const {
    // Fewer than two rows also covers the empty list, which gets the same note.
    if (RowCount() < 2)
        return data::JoinWords({"Can not delete last", KindWord<Job>(), "definition"});
    return std::nullopt;
}

template <class Job>
std::string JobListEditor<Job>::DeleteQuestion() const {
    return data::JoinWords({std::string("Delete ") + KindWord<Job>() + ":", Description(current_)});
}

template <class Job>
bool JobListEditor<Job>::DeleteCurrent() {
    // A refusal that holds a text counts as true and blocks the deletion, so a caller that skipped
    // DeleteRefusal still can't remove the last job.
    if (DeleteRefusal() || current_ < 0 || current_ >= RowCount()) return false;
    jobs_.erase(jobs_.begin() + current_);
    // At least one job is left after the check above, so row 0 exists.
    current_ = 0;
    return true;
}

// The one place that maps a JobText to its string; Text and SetText both use it, so reading and
// writing can't drift apart. Null means no current job or a field this kind of job lacks. For
// example NewFileID in a search editor passes the first switch by its default, the rename part is
// not compiled in, and null comes back.
template <class Job>
std::string* JobListEditor<Job>::TextField(JobText field) {
    Job* job = Record();
    if (job == nullptr) return nullptr;
    DirSearch& search = SearchOf(*job);
    switch (field) {
        case JobText::Description:
            return &search.Description;
        case JobText::Dir:
            return &search.Dir;
        case JobText::DirID:
            return &search.Check.DirID;
        case JobText::FileID:
            return &search.Check.FileID;
        case JobText::FileExt:
            return &search.Check.FileExt;
        case JobText::Command:
            return &search.Command;
        default:
            break;
    }
    if constexpr (kIsRename<Job>) {
        RenameChangeTo& to = job->ChangeTo;
        switch (field) {
            case JobText::NewDirID:
                return &to.DirID;
            case JobText::NewFileID:
                return &to.FileID;
            case JobText::NewFileExt:
                return &to.FileExt;
            case JobText::Replace:
                return &to.Replace;
            case JobText::With:
                return &to.With;
            default:
                break;
        }
    }
    return nullptr;
}

template <class Job>
std::string JobListEditor<Job>::Text(JobText field) const {
    // The cast only lets a const method share TextField; the string is copied and not changed.
    const std::string* text = const_cast<JobListEditor*>(this)->TextField(field);
    return text ? *text : std::string();
}

template <class Job>
void JobListEditor<Job>::SetText(JobText field, std::string text) {
    if (std::string* stored = TextField(field)) *stored = std::move(text);
}

template <class Job>
data::Time JobListEditor<Job>::Date(JobDate bound) const {
    Job* job = const_cast<JobListEditor*>(this)->Record();
    if (job == nullptr) return {};
    const SearchCheck& check = SearchOf(*job).Check;
    return bound == JobDate::After ? check.FileAfter : check.FileBefore;
}

template <class Job>
void JobListEditor<Job>::SetDate(JobDate bound, data::Time time) {
    Job* job = Record();
    if (job == nullptr) return;
    // The conditional below yields the field itself, not a copy, so the assignment lands in the
    // job.
    SearchCheck& check = SearchOf(*job).Check;
    (bound == JobDate::After ? check.FileAfter : check.FileBefore) = time;
}

template <class Job>
int JobListEditor<Job>::Digits() const {
    // For a search this block vanishes and the result is 0, the same as for a rename list without
    // a current job.
    if constexpr (kIsRename<Job>) {
        if (const Job* job = const_cast<JobListEditor*>(this)->Record())
            return job->ChangeTo.Digits;
    }
    return 0;
}

template <class Job>
void JobListEditor<Job>::SetDigits(int digits) {
    if constexpr (kIsRename<Job>) {
        if (Job* job = Record()) job->ChangeTo.Digits = digits;
    }
}

template <class Job>
bool JobListEditor<Job>::Copy() const {
    if constexpr (kIsRename<Job>) {
        if (const Job* job = const_cast<JobListEditor*>(this)->Record()) return job->ChangeTo.Copy;
    }
    return false;
}

template <class Job>
void JobListEditor<Job>::SetCopy(bool copy) {
    if constexpr (kIsRename<Job>) {
        if (Job* job = Record()) job->ChangeTo.Copy = copy;
    }
}

template <class Job>
std::string JobListEditor<Job>::RunButtonText() const {
    // Copy is false without a current job and for a search, so the text is then "Rename files".
    return Copy() ? "Copy files" : "Rename files";
}

// The member bodies live in this source file, and the header declares these two instantiations as
// extern. Another job type needs its own line here and in the header, plus overloads of NewJob and
// SearchOf.
template class JobListEditor<DirSearch>;
template class JobListEditor<DirRename>;

}  // namespace kestrel
