#pragma once
// The period tree of the diary: years, quarters, months, ISO weeks and days, as the options turn
// them on, built from the entries. Each entry hangs under the deepest level that is on, and the
// builder writes the entry's tree title into its held topic's ID (the diary file keeps it).
//
// Nodes are found by their level and the numbers that name their period, so a period that spans
// two nodes of the level above (a week across a month's or a year's end) stays under the node
// that first made it. Ranges are local time: weeks and days are counted in elapsed hours from
// local midnight. Calendar fields (year, month, day, week day) are those of each entry's When in
// its own offset. GUI thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/Time.h"
#include "kestrel/diary/core/Diary.h"
#include "kestrel/diary/core/DiaryFilter.h"

namespace kestrel {

// The period nodes of one build. They live as long as this object; a view that shows them keeps
// it until its own reset has ended.
class DiaryPeriods {
  public:
    DiaryPeriods() = default;
    DiaryPeriods(const DiaryPeriods&) = delete;
    DiaryPeriods& operator=(const DiaryPeriods&) = delete;

    // The top-level nodes of the full build, in the order they were made.
    const std::vector<DiaryFilter*>& Roots() const { return roots_; }
    std::size_t NodeCount() const { return nodes_.size(); }

  private:
    friend class PeriodPlacer;
    std::vector<std::unique_ptr<DiaryFilter>> nodes_;
    std::unordered_map<std::uint64_t, DiaryFilter*> byKey_;
    std::vector<DiaryFilter*> roots_;
};

// The full build: sorts the entries by When (in place: the file keeps that order), places each
// one, then places `now` (local time) without an entry, so the periods of today always exist.
// Every entry's filter link and title are rewritten; an entry under no level keeps its ID.
std::unique_ptr<DiaryPeriods> MakeTimePeriods(DiaryEntries& entries, const DiaryOption& option,
                                              const data::Time& now);

// Places one new entry (already in `entries`) among the existing nodes. The entries are sorted
// again; a top-level node made here joins the roots only at the next full build.
void AddToTimePeriods(DiaryPeriods& periods, DiaryEntries& entries, DiaryEntry& entry,
                      const DiaryOption& option);

}  // namespace kestrel
