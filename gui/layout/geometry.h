#pragma once
// The plain value types of the toolkit's layout arithmetic: sizes, rectangles and margins in whole
// pixels, the two orientations, the layout flags a widget or layout reports, and where an item sits
// inside the space it is given. These are plain records without behaviour so that the layout
// computations can be run and tested without any window.

#include <cstdint>

namespace gui {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// X and Y are the top-left corner; the right and bottom edges are inclusive (x + width - 1).
struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width - 1; }
    int Bottom() const { return y + height - 1; }
    bool operator==(const Rectangle&) const = default;
};

// Horizontal near and far are left and right, vertical near and far are top and bottom.
struct Margins {
    int hNear = 0;
    int vNear = 0;
    int hFar = 0;
    int vFar = 0;
    bool operator==(const Margins&) const = default;
};

enum class Orientation : std::uint8_t { Horizontal = 0, Vertical = 1 };

// What an item may do with the space it is given: shrink below its size hint, grow beyond it, and
// take extra space before the items that are merely growable (greedy).
using LayoutFlags = std::uint8_t;
inline constexpr LayoutFlags ShrinkableHorz = 1;
inline constexpr LayoutFlags ShrinkableVert = 2;
inline constexpr LayoutFlags GrowableHorz = 4;
inline constexpr LayoutFlags GrowableVert = 8;
inline constexpr LayoutFlags GreedyHorz = 16;
inline constexpr LayoutFlags GreedyVert = 32;

// Where an item sits in its cell: near is left or top, far is right or bottom, numbered row by row
// from near-near (1) to far-far (9); 0 leaves the choice to the layout.
enum Alignment2D : std::uint8_t {
    AlignHVDefault = 0,
    AlignHNearVNear = 1,
    AlignHCenterVNear = 2,
    AlignHFarVNear = 3,
    AlignHNearVCenter = 4,
    AlignHCenterVCenter = 5,
    AlignHFarVCenter = 6,
    AlignHNearVFar = 7,
    AlignHCenterVFar = 8,
    AlignHFarVFar = 9,
};

// The extent that stands for "as large as wanted" when an item has no maximum of its own.
inline constexpr int UnboundedExtent = 32768;

}  // namespace gui
