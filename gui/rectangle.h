/*
 * Holds integer value types with memberwise equality and multiplies them by a scale factor. The
 * composite scaling functions pass each field through ScaleInt separately.
 */
#pragma once
// Geometry value types of the toolkit and their scaling between 1/96 inch and pixels.

#include <cmath>
#include <cstdint>

namespace gui {

struct Point {
    int X = 0, Y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int Width = 0, Height = 0;
    bool operator==(const Size&) const = default;
};

struct Rectangle {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const Rectangle&) const = default;
    // X 10 and Width 5 cover columns 10 to 14, so this gives 14; a width of 0 gives X - 1.
    int Right() const { return X + Width - 1; }  // inclusive
    int Bottom() const { return Y + Height - 1; }
    Point Location() const { return {X, Y}; }
    gui::Size Size() const { return {Width, Height}; }
};

struct Margins {
    int HNear = 0, VNear = 0, HFar = 0, VFar = 0;
    bool operator==(const Margins&) const = default;
};

enum class Orientation : std::uint8_t { Horizontal = 0, Vertical = 1 };

enum LayoutFlags : std::uint8_t {
    ShrinkableHorz = 1,
    ShrinkableVert = 2,
    GrowableHorz = 4,
    GrowableVert = 8,
    GreedyHorz = 16,
    GreedyVert = 32,
};

// The explicit alignments count from 1 row by row: (value - 1) % 3 is the horizontal place and
// (value - 1) / 3 the vertical one. AlignHFarVCenter is 6, which gives 2 and 1.
enum Alignment2D : std::uint8_t {
    AlignHVDefault = 0,
    AlignHNearVNear,
    AlignHCenterVNear,
    AlignHFarVNear,
    AlignHNearVCenter,
    AlignHCenterVCenter,
    AlignHFarVCenter,
    AlignHNearVFar,
    AlignHCenterVFar,
    AlignHFarVFar,
};

// One length scaled and rounded to the nearest integer, halves away from zero (2.5 -> 3,
// -2.5 -> -3).
inline int ScaleInt(int value, double scale) {
    return static_cast<int>(std::round(static_cast<double>(value) * scale));
}
inline Size ScaleSize(Size s, double scale) {
    return {ScaleInt(s.Width, scale), ScaleInt(s.Height, scale)};
}
inline Point ScalePoint(Point p, double scale) {
    return {ScaleInt(p.X, scale), ScaleInt(p.Y, scale)};
}
// Position and size are rounded apart, so edges can shift by a pixel: at scale 1.5, X 1 and Width
// 1 become 2 and 2, ending at 4, while a neighbour at X 2 starts at 3.
inline Rectangle ScaleRectangle(Rectangle r, double scale) {
    return {ScaleInt(r.X, scale), ScaleInt(r.Y, scale), ScaleInt(r.Width, scale),
            ScaleInt(r.Height, scale)};
}
inline Margins ScaleMargins(Margins m, double scale) {
    return {ScaleInt(m.HNear, scale), ScaleInt(m.VNear, scale), ScaleInt(m.HFar, scale),
            ScaleInt(m.VFar, scale)};
}

}  // namespace gui
