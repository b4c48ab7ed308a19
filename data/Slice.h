#pragma once
// Sliced: a view of a byte buffer cut at a separator byte (the line feed of a mail file, ';' of a
// MIME header's parameters) that hands out lines and sub-views without copying the buffer. The
// view does not own the bytes: whoever holds the buffer keeps it alive and unchanged while views
// of it exist.
//
// Slice 0 runs from the start to the first separator, slice k from after separator k-1 to
// separator k, the last slice from after the last separator to the end. A buffer without
// separators is one slice when it is not empty and none when it is. Separators belong to no slice.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data {

struct Sliced {
    std::string_view value;        // the bytes, shared with the buffer
    std::vector<std::size_t> pos;  // ascending positions of the separators that cut `value`
    char separator = '\n';

    // The number of slices.
    std::size_t Slices() const;
    // The first position of slice `index` and the position where it ends (its separator, or the
    // end of the buffer); `index` is chosen as String chooses it.
    std::pair<std::size_t, std::size_t> FromTo(long index) const;
    // The bytes of slice `index`, a final carriage return kept.
    std::string_view Slice(long index) const;
    // A copy of slice `index` without a final carriage return: slice 0 for 0, slice `index` below
    // the number of separators, the last slice for any other index (a negative one too).
    std::string String(long index) const;
    // String of every slice in order.
    std::vector<std::string> ListStrings() const;
    // A view of slices `from` to `to` - 1 over the same bytes; nothing when the range is out of
    // order, starts beyond the last slice or holds no byte.
    std::optional<Sliced> SubSlice(long from, long to) const;
};

// The view over `bytes` cut at every `separator`.
Sliced Slice(std::string_view bytes, char separator);
// The same, but a separator between quotes (double or single, closed by the same quote) does not
// cut, as in a MIME header's parameters.
Sliced SliceUnquoted(std::string_view bytes, char separator);

}  // namespace data
