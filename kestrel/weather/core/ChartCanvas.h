#pragma once
// Anti-aliased drawing on a data::PixelImage of red, green, blue and alpha bytes: lines of any
// width with round ends, dashed or solid polylines, the area under a polyline and rectangles, all
// blended over what is there and clipped to a rectangle.

#include <cstdint>
#include <span>
#include <vector>

#include "data/PixelImage.h"
#include "kestrel/weather/core/ChartRequest.h"

namespace kestrel {

struct ChartPoint {
    double x = 0, y = 0;
};

struct ChartRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class ChartCanvas {
  public:
    // A canvas of the size filled with the colour.
    ChartCanvas(int width, int height, ChartColour background);

    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    const data::PixelImage& Image() const { return image_; }
    data::PixelImage Take() && { return std::move(image_); }

    // Drawing stays inside this rectangle (the whole canvas at first).
    void Clip(const ChartRect& rect);
    void Unclip();

    // Blends the colour over one pixel with the coverage (0 to 1).
    void Blend(int x, int y, ChartColour colour, double coverage);
    void FillRect(const ChartRect& rect, ChartColour colour);
    // A polyline of the width; where its pieces meet or cross, a pixel is covered once. Dashes
    // (on, off, ... lengths in pixels) run on along the whole line.
    void Polyline(std::span<const ChartPoint> points, double width, ChartColour colour,
                  std::span<const double> dashes = {});
    // The area between a polyline (left to right) and the horizontal line at `baseY`.
    void FillUnder(std::span<const ChartPoint> points, double baseY, ChartColour colour);

  private:
    void CoverSegment(ChartPoint a, ChartPoint b, double halfWidth);
    void FlushCoverage(ChartColour colour);

    data::PixelImage image_;
    ChartRect clip_;
    std::vector<float> coverage_;  // of the polyline being drawn
    int dirtyLeft_ = 0, dirtyTop_ = 0, dirtyRight_ = -1, dirtyBottom_ = -1;
};

}  // namespace kestrel
