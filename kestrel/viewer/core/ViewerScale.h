#pragma once
// The document viewer's sizes: the ratio a picture or a PDF page is drawn at, the scale in percent
// it shows, how many pages of a grid fit the area, and which pictures are decoded at all.
//
// No bitmap the viewer hands to its image view holds more than kMaxShownPixels: the ratio is
// lowered in steps of 0.01 until the drawn size fits, whatever the ratio started at. A picture
// larger than kMaxDecodedPixels is not decoded.

#include <cstdint>
#include <string>

#include "data/Resample.h"

namespace kestrel {

inline constexpr double kMaxShownPixels = 64'000'000;
inline constexpr std::int64_t kMaxDecodedPixels = 256'000'000;

// The smallest and largest ratio a fitted picture or page, or a chosen page scale, is drawn at.
inline constexpr double kMinViewRatio = 0.25;
inline constexpr double kMaxViewRatio = 4.0;

// A size in PDF points (a point is a pixel at ratio 1).
struct PointSize {
    double width = 0, height = 0;
    bool operator==(const PointSize&) const = default;
};

// `ratio` lowered in steps of 0.01 until width·ratio by height·ratio holds at most
// kMaxShownPixels; unchanged when it already does. Never below the ratio at which the area just
// fits.
double CapShownRatio(double ratio, double width, double height);

// The scale in percent that a ratio shows: ratio·100 rounded half away from zero.
int ScalePercent(double ratio);

// How a picture of `picture` pixels is shown in `area`, with the viewer's "Auto" box and scale
// slider. Fitted: the smaller of the two area-to-picture ratios, kept between kMinViewRatio and
// kMaxViewRatio, and 1 when it lies above 1 and below 1.2. Chosen: the scale as it is; a picture
// at 100 % that fits the pixel cap is shown unchanged and its scale left alone.
struct PictureFit {
    double ratio = 1;
    int scale = 100;       // what the scale slider shows afterwards
    bool resize = false;   // false: the decoded picture is shown as it is
    data::PixelSize size;  // the shown size, each side at least one pixel
    bool operator==(const PictureFit&) const = default;
};
PictureFit FitPicture(data::PixelSize picture, data::PixelSize area, bool autoScale, int scale);

// How PDF pages of `page` points are shown in `area`. The ratio: fitted as for pictures (without
// the step to 1), else the chosen scale, both kept between kMinViewRatio and kMaxViewRatio, then
// capped. Each cell of the grid is the page's drawn size, a side below one pixel counting as one;
// with `multiplePages` as many whole cells as fit the area in each direction, at least one.
struct PageFit {
    double ratio = 1;
    int scale = 100;
    data::PixelSize cell;
    int columns = 1, rows = 1;
    bool operator==(const PageFit&) const = default;
};
PageFit FitPages(PointSize page, data::PixelSize area, bool autoScale, int scale,
                 bool multiplePages);

// Whether a picture of that size is decoded, and the warning shown when it is not.
bool IsDecodablePicture(data::PixelSize picture);
std::string PictureTooLargeNote(data::PixelSize picture);

}  // namespace kestrel
