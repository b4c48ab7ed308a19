/*
 * Every shape is turned into a share from 0 to 1 for each pixel it touches, and the colour is
 * blended in by that share. Rectangles and areas under a line work out their shares and blend at
 * once. Polylines first gather shares in coverage_, one segment at a time, and FlushCoverage then
 * blends each touched pixel once and zeroes it. coverage_ is therefore all zero between calls,
 * which the next polyline relies on. All painting ends in Blend, which applies the clip rectangle.
 */
#include "kestrel/weather/core/ChartCanvas.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Projects the point onto the segment and clamps the position to its ends, which is what gives
// lines their round ends. A segment of no length leaves t at 0, so the result is the distance to
// `a` and a single point becomes a dot.
double SquaredDistanceToSegment(double px, double py, ChartPoint a, ChartPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0;
    t = Clamp01(t);
    const double cx = a.x + t * dx - px, cy = a.y + t * dy - py;
    return cx * cx + cy * cy;
}

}  // namespace

ChartCanvas::ChartCanvas(int width, int height, ChartColour background)
    : image_{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)},
      coverage_(std::size_t(width) * height, 0.0f) {
    for (std::size_t i = 0; i < image_.pixels.size(); i += 4) {
        image_.pixels[i] = background.red;
        image_.pixels[i + 1] = background.green;
        image_.pixels[i + 2] = background.blue;
        image_.pixels[i + 3] = background.alpha;
    }
    Unclip();
}

// Replaces the earlier clip rather than narrowing it. The cut to the canvas size matters: Blend
// checks only clip_ before it indexes the pixels.
void ChartCanvas::Clip(const ChartRect& rect) {
    clip_ = {std::max(0.0, rect.left), std::max(0.0, rect.top),
             std::min<double>(image_.width, rect.right),
             std::min<double>(image_.height, rect.bottom)};
}

void ChartCanvas::Unclip() {
    clip_ = {0, 0, double(image_.width), double(image_.height)};
}

// Pixels outside the clip are skipped silently. Colour alpha and coverage multiply: alpha 100 at
// full coverage gives a = 100/255, so red 0 over 255 becomes 155.
void ChartCanvas::Blend(int x, int y, ChartColour colour, double coverage) {
    if (x < clip_.left || y < clip_.top || x >= clip_.right || y >= clip_.bottom) return;
    const double a = Clamp01(coverage) * colour.alpha / 255.0;
    if (a <= 0) return;
    std::uint8_t* p = &image_.pixels[(std::size_t(y) * image_.width + x) * 4];
    const auto mix = [a](std::uint8_t under, std::uint8_t over) {
        return static_cast<std::uint8_t>(std::lround(under + (over - under) * a));
    };
    p[0] = mix(p[0], colour.red);
    p[1] = mix(p[1], colour.green);
    p[2] = mix(p[2], colour.blue);
    // Alpha moves towards 255 by the same share, so an opaque canvas stays opaque.
    p[3] = static_cast<std::uint8_t>(std::lround(p[3] + (255 - p[3]) * a));
}

// Rounds the rectangle outward to whole pixels and weighs each by its overlap across times its
// overlap down. With a left edge at 10.25, column 10 gets 0.75 and column 11 gets 1.
void ChartCanvas::FillRect(const ChartRect& rect, ChartColour colour) {
    const int left = static_cast<int>(std::floor(std::max(rect.left, clip_.left)));
    const int right = static_cast<int>(std::ceil(std::min(rect.right, clip_.right)));
    const int top = static_cast<int>(std::floor(std::max(rect.top, clip_.top)));
    const int bottom = static_cast<int>(std::ceil(std::min(rect.bottom, clip_.bottom)));
    for (int y = top; y < bottom; ++y) {
        const double cy =
            Clamp01(std::min<double>(y + 1, rect.bottom) - std::max<double>(y, rect.top));
        for (int x = left; x < right; ++x) {
            const double cx =
                Clamp01(std::min<double>(x + 1, rect.right) - std::max<double>(x, rect.left));
            Blend(x, y, colour, cx * cy);
        }
    }
}

// Records the segment's shares in coverage_ without painting, and widens the dirty box to the
// pixels visited. Polyline must empty that box first and flush it afterwards.
void ChartCanvas::CoverSegment(ChartPoint a, ChartPoint b, double halfWidth) {
    const double reach = halfWidth + 1;
    const int left = std::max(static_cast<int>(std::floor(std::min(a.x, b.x) - reach)),
                              static_cast<int>(clip_.left));
    const int right = std::min(static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)),
                               static_cast<int>(clip_.right) - 1);
    const int top = std::max(static_cast<int>(std::floor(std::min(a.y, b.y) - reach)),
                             static_cast<int>(clip_.top));
    const int bottom = std::min(static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)),
                                static_cast<int>(clip_.bottom) - 1);
    // A segment wholly outside the clip must leave the dirty box alone.
    if (left > right || top > bottom) return;
    dirtyLeft_ = std::min(dirtyLeft_, left);
    dirtyRight_ = std::max(dirtyRight_, right);
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
    // From this distance on the share is zero, so comparing squares spares the square root for
    // those pixels.
    const double reach2 = (halfWidth + 0.5) * (halfWidth + 0.5);
    for (int y = top; y <= bottom; ++y) {
        float* row = &coverage_[std::size_t(y) * image_.width];
        for (int x = left; x <= right; ++x) {
            // The pixel's share of the line: its centre's distance from the middle of the line.
            const double d2 = SquaredDistanceToSegment(x + 0.5, y + 0.5, a, b);
            if (d2 >= reach2) continue;
            // The share falls from 1 to 0 over one pixel around the line's edge. For a width of 2,
            // a centre 0.5 away gets 1, one 1 away gets 0.5 and one 1.5 away gets 0.
            const auto c = static_cast<float>(Clamp01(halfWidth + 0.5 - std::sqrt(d2)));
            // The maximum, not the sum, keeps joints and crossings of a translucent line from
            // turning darker.
            row[x] = std::max(row[x], c);
        }
    }
}

// Zeroing goes along with blending, so the cost follows the dirty box and not the canvas. An empty
// box has its bottom at -1 and the loop does not run.
void ChartCanvas::FlushCoverage(ChartColour colour) {
    for (int y = dirtyTop_; y <= dirtyBottom_; ++y) {
        float* row = &coverage_[std::size_t(y) * image_.width];
        for (int x = dirtyLeft_; x <= dirtyRight_; ++x) {
            if (row[x] > 0) Blend(x, y, colour, row[x]);
            row[x] = 0;
        }
    }
    dirtyLeft_ = image_.width;
    dirtyTop_ = image_.height;
    dirtyRight_ = dirtyBottom_ = -1;
}

void ChartCanvas::Polyline(std::span<const ChartPoint> points, double width, ChartColour colour,
                           std::span<const double> dashes) {
    dirtyLeft_ = image_.width;
    dirtyTop_ = image_.height;
    dirtyRight_ = dirtyBottom_ = -1;
    const double halfWidth = width / 2;
    double patternLength = 0;
    // A pattern that adds up to nothing is drawn solid; in the dash loop below it would never move
    // forward.
    for (const double d : dashes)
        patternLength += std::max(d, 0.0);
    if (points.size() == 1) CoverSegment(points[0], points[0], halfWidth);
    std::size_t dash = 0;
    // The dash and its remainder live outside the loop over segments, so the pattern carries on
    // round corners. With 5 on and 5 off, a first segment of 12 ends 2 into a dash, and the next
    // segment begins with the remaining 3.
    double left = dashes.empty() ? 0 : dashes[0];  // of the current dash or gap
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ChartPoint a = points[i - 1], b = points[i];
        if (patternLength <= 0) {
            CoverSegment(a, b, halfWidth);
            continue;
        }
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double at = 0;
        while (at < length) {
            const double piece = std::min(left, length - at);
            // Even entries of the pattern are drawn, odd ones are gaps.
            if (dash % 2 == 0 && piece > 0) {
                const double t0 = at / length, t1 = (at + piece) / length;
                CoverSegment({a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
                             {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}, halfWidth);
            }
            at += piece;
            left -= piece;
            if (left <= 0) {
                dash = (dash + 1) % dashes.size();
                left = dashes[dash];
            }
        }
    }
    FlushCoverage(colour);
}

// Points must run from left to right: the first and last give the horizontal extent, and the
// segment search moves along with x.
void ChartCanvas::FillUnder(std::span<const ChartPoint> points, double baseY, ChartColour colour) {
    if (points.size() < 2) return;
    // Each column is sampled at four places across; each sample covers from the line down.
    constexpr int kSamples = 4;
    const int left = std::max(static_cast<int>(std::floor(points.front().x)), int(clip_.left));
    const int right = std::min(static_cast<int>(std::ceil(points.back().x)), int(clip_.right)) - 1;
    // Holds one column's shares by row and is reused for the next column, so it has to be zero
    // again after each.
    std::vector<double> cover(image_.height);
    std::size_t segment = 1;
    for (int x = left; x <= right; ++x) {
        int covered = image_.height, coveredEnd = 0;  // the rows this column touches
        for (int s = 0; s < kSamples; ++s) {
            const double sx = x + (s + 0.5) / kSamples;
            // Samples beyond the ends add nothing, which softens the sides. A line starting at x =
            // 10.5 catches two of column 10's four samples and so covers half of it.
            if (sx < points.front().x || sx > points.back().x) continue;
            // The search resumes at the last segment found instead of starting over for each
            // sample.
            while (segment + 1 < points.size() && points[segment].x < sx)
                ++segment;
            while (segment > 1 && points[segment - 1].x > sx)
                --segment;
            const ChartPoint a = points[segment - 1], b = points[segment];
            // A vertical segment has no width to divide by; its end point is taken.
            const double t = b.x > a.x ? (sx - a.x) / (b.x - a.x) : 1;
            const double lineY = a.y + (b.y - a.y) * t;
            // Ordering the two lets the line lie on either side of baseY.
            const double top = std::min(lineY, baseY), bottom = std::max(lineY, baseY);
            const int first = std::max(static_cast<int>(std::floor(top)), int(clip_.top));
            const int last = std::min(static_cast<int>(std::ceil(bottom)), int(clip_.bottom)) - 1;
            for (int y = first; y <= last; ++y) {
                const double share = std::min<double>(y + 1, bottom) - std::max<double>(y, top);
                cover[y] += Clamp01(share) / kSamples;
            }
            if (first <= last) {
                covered = std::min(covered, first);
                coveredEnd = std::max(coveredEnd, last + 1);
            }
        }
        // Only rows that some sample reached are blended and cleared.
        for (int y = covered; y < coveredEnd; ++y) {
            if (cover[y] > 0) Blend(x, y, colour, cover[y]);
            cover[y] = 0;
        }
    }
}

}  // namespace kestrel
