#include "kestrel/viewer/core/ViewerScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel {
namespace {

// Page sizes come from the PDF file: a side that is no finite positive number counts as none.
double ViewSide(double side) {
    return std::isfinite(side) && side > 0 ? side : 0;
}

double AreaRatio(double areaWidth, double areaHeight, double width, double height) {
    const double across = width > 0 ? areaWidth / width : kMaxViewRatio;
    const double down = height > 0 ? areaHeight / height : kMaxViewRatio;
    return std::min(across, down);
}

// The whole part of a drawn side, at least one pixel.
std::int64_t DrawnSide(double side, double ratio) {
    const double drawn = std::floor(side * ratio);
    if (!(drawn >= 1)) return 1;
    return static_cast<std::int64_t>(std::min(drawn, 1e15));
}

// Counted on the drawn sides: a side below one pixel is drawn as one all the same.
bool FitsShown(double ratio, double width, double height) {
    return static_cast<double>(DrawnSide(width, ratio)) *
               static_cast<double>(DrawnSide(height, ratio)) <=
           kMaxShownPixels;
}

int FittingCells(std::int64_t areaSide, std::int64_t cellSide) {
    const std::int64_t count = areaSide / std::max<std::int64_t>(cellSide, 1);
    return static_cast<int>(std::clamp<std::int64_t>(count, 1, std::numeric_limits<int>::max()));
}

}  // namespace

double CapShownRatio(double ratio, double width, double height) {
    width = ViewSide(width);
    height = ViewSide(height);
    if (FitsShown(ratio, width, height)) return ratio;
    // Counted in whole steps from the start, so that the steps add no rounding of their own.
    const double start = ratio;
    int step = 1;
    for (; start - step * 0.01 > 0; ++step) {
        const double lowered = start - step * 0.01;
        if (FitsShown(lowered, width, height)) return lowered;
    }
    // Beyond the steps (a side of millions of points): the largest ratio below the last step that
    // fits, halving the interval; near 0 every side is one pixel, which fits.
    double fits = 0, fails = start - (step - 1) * 0.01;
    for (int halving = 0; halving < 64; ++halving) {
        const double middle = (fits + fails) / 2;
        (FitsShown(middle, width, height) ? fits : fails) = middle;
    }
    return fits;
}

int ScalePercent(double ratio) {
    const double percent = std::round(ratio * 100);
    if (!(percent >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (percent >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(percent);
}

PictureFit FitPicture(data::PixelSize picture, data::PixelSize area, bool autoScale, int scale) {
    const double width = static_cast<double>(std::max<std::int64_t>(picture.width, 0));
    const double height = static_cast<double>(std::max<std::int64_t>(picture.height, 0));
    PictureFit fit;
    if (!autoScale && scale == 100 && FitsShown(1, width, height)) {
        fit.scale = scale;
        fit.size = {DrawnSide(width, 1), DrawnSide(height, 1)};
        return fit;
    }
    double ratio;
    if (autoScale) {
        ratio = std::clamp(AreaRatio(static_cast<double>(area.width),
                                     static_cast<double>(area.height), width, height),
                           kMinViewRatio, kMaxViewRatio);
        if (ratio > 1 && ratio < 1.2) ratio = 1;
    } else {
        ratio = scale / 100.0;
    }
    fit.ratio = CapShownRatio(ratio, width, height);
    fit.scale = ScalePercent(fit.ratio);
    fit.resize = fit.ratio != 1;
    fit.size = {DrawnSide(width, fit.ratio), DrawnSide(height, fit.ratio)};
    return fit;
}

PageFit FitPages(PointSize page, data::PixelSize area, bool autoScale, int scale,
                 bool multiplePages) {
    const double width = ViewSide(page.width), height = ViewSide(page.height);
    double ratio;
    if (autoScale) {
        ratio = AreaRatio(static_cast<double>(area.width), static_cast<double>(area.height), width,
                          height);
    } else {
        ratio = scale == 100 ? 1.0 : scale / 100.0;
    }
    if (!(ratio >= kMinViewRatio)) ratio = kMinViewRatio;  // NaN too
    ratio = std::min(ratio, kMaxViewRatio);

    PageFit fit;
    fit.ratio = CapShownRatio(ratio, width, height);
    fit.scale = ScalePercent(fit.ratio);
    fit.cell = {DrawnSide(width, fit.ratio), DrawnSide(height, fit.ratio)};
    if (multiplePages) {
        fit.columns = FittingCells(area.width, fit.cell.width);
        fit.rows = FittingCells(area.height, fit.cell.height);
    }
    return fit;
}

bool IsDecodablePicture(data::PixelSize picture) {
    if (picture.width <= 0 || picture.height <= 0) return true;
    return picture.width <= kMaxDecodedPixels / picture.height;
}

std::string PictureTooLargeNote(data::PixelSize picture) {
    return "!Picture too large: " + std::to_string(picture.width) + " x " +
           std::to_string(picture.height) + " pixels";
}

}  // namespace kestrel
