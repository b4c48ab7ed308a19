#pragma once
// Sets of message numbers (sequence numbers or UIDs of a server mailbox) as closed ranges. A
// `Sequence` is one range Start..End, empty when End < Start (the system's own empty range is
// 1..0); `Sequences` is a list of ranges that keeps no invariant of its own: each operation says
// whether it sorts or joins. Ranges built only through Add and Remove never overlap and are never
// empty. Plain values: nothing here locks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrel::mail {

struct Sequence {
    std::int64_t Start = 1;
    std::int64_t End = 0;

    bool IsEmpty() const { return End < Start; }
    std::int64_t Len() const { return IsEmpty() ? 0 : End - Start + 1; }
    bool Contains(std::int64_t v) const { return Start <= v && v <= End; }
    // Widens the range so that it covers v.
    void Add(std::int64_t v);
    // Takes v off either end; a v strictly inside the range is the caller's mistake and changes
    // nothing.
    void Remove(std::int64_t v);
    // The first or last n values; the whole range when n >= Len, an empty range for n <= 0.
    Sequence FirstN(std::int64_t n) const;
    Sequence LastN(std::int64_t n) const;
    std::vector<std::int64_t> Values() const;
    // Visits Start, Start + 1, ... up to End (read again before each call) until visit says no.
    void Scan(const std::function<bool(std::int64_t)>& visit) const;

    bool operator==(const Sequence&) const = default;
};

class Sequences {
  public:
    Sequences() = default;
    Sequences(std::initializer_list<Sequence> ranges) : ranges_(ranges) {}

    const std::vector<Sequence>& Ranges() const { return ranges_; }
    std::size_t Count() const { return ranges_.size(); }

    // Extends the first range v touches (Start = v + 1 tried before End + 1 = v), else appends
    // v..v; nothing when a range holds v already. Touching ranges are not joined.
    void Add(std::int64_t v);
    // Changes the first range that holds v: drops a one-value range, moves an end, or splits it.
    void Remove(std::int64_t v);
    void Include(const Sequences& others);
    void Exclude(const Sequences& others);
    Sequences Including(const Sequences& others) const;
    Sequences Excluding(const Sequences& others) const;

    bool IsEmpty() const;  // no non-empty range
    std::int64_t Len() const;
    bool Contains(std::int64_t v) const;
    std::vector<std::int64_t> Values() const;
    void Scan(const std::function<bool(std::int64_t)>& visit) const;
    // The first and last range; the empty range 1..0 for an empty list.
    Sequence First() const;
    Sequence Last() const;
    // The first n values in list order (empty ranges copied along).
    Sequences FirstN(std::int64_t n) const;
    // The last n values walking backwards, then sorted by Start without joining.
    Sequences LastN(std::int64_t n) const;
    std::int64_t Start() const;  // 1 for an empty list
    std::int64_t End() const;    // 0 for an empty list
    Sequence Span() const { return {Start(), End()}; }
    // Sorts by Start; with join, a range whose Start is its predecessor's End + 1 joins it.
    void Sort(bool join);
    // The numbers of span that no range holds, as ranges (inner gaps are not cut to the span).
    Sequences Gaps(const Sequence& span) const;
    // The IMAP sequence set: "Start:End" per range in list order, joined by commas.
    std::string IMAP() const;

    bool operator==(const Sequences&) const = default;

  private:
    std::vector<Sequence> ranges_;
};

}  // namespace kestrel::mail
