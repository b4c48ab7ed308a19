#pragma once
// The plain value types of the toolkit's layout arithmetic: points, sizes, rectangles and margins
// in whole pixels, the two orientations, the layout flags a widget or layout reports, and where an
// item sits inside the space it is given. These are plain records without behaviour so that the
// layout computations can be run and tested without any window.

#include <cstdint>

namespace gui {

struct Point {
    int X = 0;
    int Y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int Width = 0;
    int Height = 0;
    bool operator==(const Size&) const = default;
};

// X and Y are the top-left corner; the right and bottom edges are inclusive (X + Width - 1).
struct Rectangle {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return X + Width - 1; }
    int Bottom() const { return Y + Height - 1; }
    Point Location() const { return {X, Y}; }
    gui::Size Size() const { return {Width, Height}; }
    bool operator==(const Rectangle&) const = default;
};

// Horizontal near and far are left and right, vertical near and far are top and bottom.
struct Margins {
    int HNear = 0;
    int VNear = 0;
    int HFar = 0;
    int VFar = 0;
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

// Where a text or item sits along one axis: near is left or top, far is right or bottom; default
// leaves the choice to the widget.
enum Alignment1D : std::uint8_t {
    AlignDefault = 0,
    AlignNear = 1,
    AlignCenter = 2,
    AlignFar = 3,
};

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
