#pragma once
// Scaling of the toolkit's geometry value types between 1/96 inch and pixels.

#include <cmath>

#include "gui/layout/geometry.h"

namespace gui {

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
inline Rectangle ScaleRectangle(Rectangle r, double scale) {
    return {ScaleInt(r.X, scale), ScaleInt(r.Y, scale), ScaleInt(r.Width, scale),
            ScaleInt(r.Height, scale)};
}
inline Margins ScaleMargins(Margins m, double scale) {
    return {ScaleInt(m.HNear, scale), ScaleInt(m.VNear, scale), ScaleInt(m.HFar, scale),
            ScaleInt(m.VFar, scale)};
}

}  // namespace gui
