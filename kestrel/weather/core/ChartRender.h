#pragma once
// Draws a chart request as a picture: a white canvas with the title at the top, the names of the
// value axes above them (the primary on the left, the secondary on the right), the plot with light
// lines at the primary ticks and the requested vertical grid lines, each series as its fill and
// then its line, the time axis with its labels and name under the plot, and the legend at the
// bottom. Text is drawn at the request's font size, taken at 96 dots per inch.

#include <string>

#include "data/Error.h"
#include "data/PixelImage.h"
#include "kestrel/weather/core/ChartCanvas.h"
#include "kestrel/weather/core/ChartFont.h"
#include "kestrel/weather/core/ChartRequest.h"

namespace kestrel {

struct RenderedChart {
    data::PixelImage image;
    ChartRect plot;  // where the values are drawn
};

// Fails for a chart without series, a series without points or with fewer values than times,
// and a time axis that spans no time.
data::Result<RenderedChart> RenderChart(const ChartRequest& request, const ChartFont& font);
// The same, encoded as PNG.
data::Result<std::string> RenderChartPng(const ChartRequest& request, const ChartFont& font);

}  // namespace kestrel
