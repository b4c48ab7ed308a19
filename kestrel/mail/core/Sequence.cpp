/*
 * Does the arithmetic on closed ranges of message numbers, first for a single range, then for a
 * list of them. List edits change one range at a time and leave order and adjacency as they fall;
 * Sort is the step that reorders and, on request, joins. Include and Exclude pass the other list's
 * numbers one by one through Scan into Add or Remove, so their cost grows with the numbers held,
 * not with the ranges. Gaps does its work on a sorted and joined copy, so the list itself stays as
 * it is.
 */
#include "kestrel/mail/core/Sequence.h"

#include <algorithm>
#include <cstdint>

namespace kestrel::mail {

void Sequence::Add(std::int64_t v) {
    // An empty range has no ends worth keeping: without this branch, adding 9 to 1..0 would give
    // 1..9 instead of 9..9.
    if (IsEmpty()) {
        Start = End = v;
    } else if (v < Start) {
        Start = v;
    } else if (v > End) {
        End = v;
    }
}

void Sequence::Remove(std::int64_t v) {
    // End is tested first, so a one-value range such as 3..3 becomes 3..2, which counts as empty.
    if (v == End) {
        End = v - 1;
    } else if (v == Start) {
        Start = v + 1;
    }
}

Sequence Sequence::FirstN(std::int64_t n) const {
    if (n <= 0) return {};
    if (n >= Len()) return *this;
    return {Start, Start + n - 1};
}

Sequence Sequence::LastN(std::int64_t n) const {
    if (n <= 0) return {};
    if (n >= Len()) return *this;
    return {End - n + 1, End};
}

std::vector<std::int64_t> Sequence::Values() const {
    std::vector<std::int64_t> values;
    if (IsEmpty()) return values;
    // The reservation stops at 1048576 entries, so a huge range doesn't claim its memory up front;
    // the vector still grows past that as values are pushed.
    values.reserve(static_cast<std::size_t>(std::min<std::int64_t>(Len(), 1 << 20)));
    for (std::int64_t v = Start; v <= End; ++v)
        values.push_back(v);
    return values;
}

void Sequence::Scan(const std::function<bool(std::int64_t)>& visit) const {
    for (std::int64_t v = Start; v <= End; ++v) {
        if (!visit(v)) return;
    }
}

void Sequences::Add(std::int64_t v) {
    // With v in no range yet, moving an end by one can't make two ranges overlap.
    if (Contains(v)) return;
    for (Sequence& range : ranges_) {
        if (range.Start == v + 1) {
            range.Start = v;
            return;
        }
        if (range.End + 1 == v) {
            range.End = v;
            return;
        }
    }
    ranges_.push_back({v, v});
}

void Sequences::Remove(std::int64_t v) {
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
        Sequence& range = ranges_[i];
        if (!range.Contains(v)) continue;
        // Tested before the two end cases, which would leave an empty range in the list.
        if (range.Start == v && range.End == v) {
            ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (v == range.End) {
            range.End = v - 1;
        } else if (v == range.Start) {
            range.Start = v + 1;
        } else {
            // The upper half is copied before End changes: removing 3 from 1..5 gives 1..2 and
            // 4..5. The insert may move the vector's storage, so the reference range must not be
            // used after it.
            const Sequence second{v + 1, range.End};
            range.End = v - 1;
            ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(i) + 1, second);
        }
        return;
    }
}

void Sequences::Include(const Sequences& others) {
    others.Scan([this](std::int64_t v) {
        Add(v);
        return true;
    });
}

void Sequences::Exclude(const Sequences& others) {
    others.Scan([this](std::int64_t v) {
        Remove(v);
        return true;
    });
}

Sequences Sequences::Including(const Sequences& others) const {
    Sequences copy = *this;
    copy.Include(others);
    return copy;
}

Sequences Sequences::Excluding(const Sequences& others) const {
    // Editing a copy lets a list be excluded from itself, since Scan walks others while Remove
    // changes the copy's ranges.
    Sequences copy = *this;
    copy.Exclude(others);
    return copy;
}

bool Sequences::IsEmpty() const {
    // True for a list without ranges as well as for one that holds nothing but empty ranges.
    return std::all_of(ranges_.begin(), ranges_.end(),
                       [](const Sequence& range) { return range.IsEmpty(); });
}

std::int64_t Sequences::Len() const {
    std::int64_t total = 0;
    // Ranges are summed separately, so a number held by two overlapping ranges counts twice.
    for (const Sequence& range : ranges_)
        total += range.Len();
    return total;
}

bool Sequences::Contains(std::int64_t v) const {
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [v](const Sequence& range) { return range.Contains(v); });
}

std::vector<std::int64_t> Sequences::Values() const {
    std::vector<std::int64_t> values;
    Scan([&values](std::int64_t v) {
        values.push_back(v);
        return true;
    });
    return values;
}

void Sequences::Scan(const std::function<bool(std::int64_t)>& visit) const {
    for (const Sequence& range : ranges_) {
        for (std::int64_t v = range.Start; v <= range.End; ++v) {
            // Leaves both loops, so a refusal ends the whole scan and not just the current range.
            if (!visit(v)) return;
        }
    }
}

Sequence Sequences::First() const {
    return ranges_.empty() ? Sequence{} : ranges_.front();
}

Sequence Sequences::Last() const {
    return ranges_.empty() ? Sequence{} : ranges_.back();
}

Sequences Sequences::FirstN(std::int64_t n) const {
    Sequences result;
    for (const Sequence& range : ranges_) {
        if (n <= 0) break;
        const Sequence taken = range.IsEmpty() ? range : range.FirstN(n);
        // FirstN takes at most n values, so n never drops below zero. For 1..3, 10..12 and n = 4,
        // the first range uses 3 and the second gives 10..10.
        n -= taken.Len();
        result.ranges_.push_back(taken);
    }
    return result;
}

Sequences Sequences::LastN(std::int64_t n) const {
    Sequences result;
    for (auto it = ranges_.rbegin(); it != ranges_.rend() && n > 0; ++it) {
        const Sequence taken = it->IsEmpty() ? *it : it->LastN(n);
        n -= taken.Len();
        result.ranges_.push_back(taken);
    }
    // The ranges were collected from the back, so for 1..3, 10..12 and n = 4 they stand as 10..12,
    // 3..3 until this sort.
    result.Sort(false);
    return result;
}

std::int64_t Sequences::Start() const {
    // Start and End look at the first and last range in list order, not at the smallest and
    // largest number; they bound the set only when the list is sorted. For 3..5, 1..1 they give 3
    // and 1.
    return ranges_.empty() ? 1 : ranges_.front().Start;
}

std::int64_t Sequences::End() const {
    return ranges_.empty() ? 0 : ranges_.back().End;
}

void Sequences::Sort(bool join) {
    std::stable_sort(ranges_.begin(), ranges_.end(),
                     [](const Sequence& a, const Sequence& b) { return a.Start < b.Start; });
    if (!join) return;
    // After a join i stays put, so the grown range meets its next neighbour too: 1..1, 2..3, 4..6
    // ends as 1..6. Overlapping ranges are not joined.
    for (std::size_t i = 1; i < ranges_.size();) {
        if (ranges_[i].Start == ranges_[i - 1].End + 1) {
            ranges_[i - 1].End = ranges_[i].End;
            ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

Sequences Sequences::Gaps(const Sequence& span) const {
    Sequences gaps;
    if (IsEmpty()) {
        gaps.ranges_.push_back(span);
        return gaps;
    }
    Sequences sorted;
    for (const Sequence& range : ranges_) {
        // Empty ranges hold no number, but their ends would be taken for borders of gaps below.
        if (!range.IsEmpty()) sorted.ranges_.push_back(range);
    }
    sorted.Sort(true);
    const auto& ranges = sorted.ranges_;
    if (span.Start < ranges.front().Start)
        gaps.ranges_.push_back({span.Start, ranges.front().Start - 1});
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        // The strict comparison keeps empty gaps out when neighbours touch or overlap.
        if (ranges[i - 1].End + 1 < ranges[i].Start)
            gaps.ranges_.push_back({ranges[i - 1].End + 1, ranges[i].Start - 1});
    }
    if (ranges.back().End < span.End) gaps.ranges_.push_back({ranges.back().End + 1, span.End});
    return gaps;
}

std::string Sequences::IMAP() const {
    std::string text;
    for (const Sequence& range : ranges_) {
        if (!text.empty()) text += ',';
        // IMAP numbers are unsigned 32-bit, so larger values would lose their upper bits here. A
        // single number is written as a range too, 3..3 as "3:3".
        text += std::to_string(static_cast<std::uint32_t>(range.Start));
        text += ':';
        text += std::to_string(static_cast<std::uint32_t>(range.End));
    }
    return text;
}

}  // namespace kestrel::mail
