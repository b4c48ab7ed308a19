#pragma once
// What a time-series line chart is asked to show: title, size, a time axis, one or two value
// axes, the series in legend order, and whether a legend is drawn. Whatever a request leaves
// unset is the renderer's own choice (ChartRender.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

struct ChartColour {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const ChartColour&) const = default;
};

// A value range: fixed bounds, or bounds taken from the data (widened to hold 0 when fromZero).
// The ticks are spaced by `step` times the first tick factor that keeps their labels apart.
struct ChartRange {
    bool fixed = false;
    double min = 0, max = 0;
    bool fromZero = false;
    double step = 0;  // 0: the renderer's choice
};

struct ValueAxis {
    std::string name;
    ChartRange range;
};

// Points in time are nanoseconds since the Unix epoch.
struct TimeAxis {
    std::string name;
    // The label of a tick (an instant in nanoseconds); empty: the renderer's own.
    std::function<std::string(std::int64_t)> tickLabel;
    bool wrapLabels = false;  // labels wrapped at blanks to fit between their ticks
    // Ticks spaced by this step (nanoseconds) times a tick factor; 0: the renderer's choice.
    std::int64_t baseStep = 0;
    std::vector<std::int64_t> gridLines;  // vertical lines at these instants
    double gridWidth = 1;
    ChartColour gridColour{110, 128, 139};
};

struct ChartSeries {
    std::string name;
    std::vector<std::int64_t> x;  // nanoseconds since the epoch
    std::vector<double> y;
    bool secondary = false;           // drawn against the secondary value axis
    std::optional<ChartColour> line;  // unset: the renderer's colour for the series' place
    double width = 2;
    std::vector<double> dashes;       // on, off, ... in pixels; empty: solid
    std::optional<ChartColour> fill;  // the area between the line and the bottom of the plot
};

struct ChartRequest {
    std::string title;
    int width = 800, height = 300;
    double fontSize = 8;  // points
    TimeAxis time;
    ValueAxis primary;
    std::optional<ValueAxis> secondary;
    std::vector<ChartSeries> series;
    bool legend = true;
};

}  // namespace kestrel
