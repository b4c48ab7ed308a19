/*
 * Turns a chart request into a picture, working out the layout from the font's measurements before
 * it draws anything. The order of the layout is fixed by what depends on what: value ticks give
 * the label widths, those give the plot's left and right, that width decides the time ticks, and
 * their wrapped labels decide the plot's bottom. Drawing then goes from back to front: grid,
 * series, axes with labels, legend. Requests that cannot be laid out return an error before a
 * canvas is made.
 */
#include "kestrel/weather/core/ChartRender.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/Format.h"
#include "data/PngImage.h"
#include "kestrel/weather/core/ChartTicks.h"

namespace kestrel {

namespace {

constexpr ChartColour kWhite{255, 255, 255};
constexpr ChartColour kText{40, 40, 40};
constexpr ChartColour kAxis{100, 100, 100};
constexpr ChartColour kLightGrid{228, 228, 228};
// The colours of series that name none, by their place in the request.
constexpr ChartColour kPalette[] = {{0, 116, 217}, {0, 217, 101},   {217, 0, 116},
                                    {217, 101, 0}, {110, 128, 139}, {120, 60, 200}};
constexpr double kMargin = 8;

// A value axis in value units only. The plot is passed in with each call, so the axis stays usable
// when the plot's height changes after the ticks are chosen.
struct Axis {
    AxisTicks ticks;
    int decimals = 0;
    // Pixel rows grow downward, so values are measured up from the bottom. With ticks from 0 to 20
    // and a plot from 100 to 300, the value 5 lands at 250. The two ends of the axis must differ.
    double Y(double value, const ChartRect& plot) const {
        const double span = ticks.max - ticks.min;
        return plot.bottom - (value - ticks.min) / span * (plot.bottom - plot.top);
    }
    std::string Label(double value) const { return data::FloatAsString(value, decimals); }
};

int DecimalsOf(const AxisTicks& axis) {
    if (axis.ticks.size() < 2) return 0;
    const double step = axis.ticks[1] - axis.ticks[0];
    // The decimals come from the size of the tick step: 0.5 gives 1, while 10 gives -1 and is
    // clamped to 0. The small addend keeps a step that rounding left just under 0.1 from being
    // given a second decimal.
    return std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 6);
}

// Only the series assigned to this axis influence its range.
Axis MakeAxis(const ValueAxis& axis, const ChartRequest& request, bool secondary, double height,
              double labelSize) {
    std::vector<double> values;
    for (const ChartSeries& series : request.series) {
        if (series.secondary == secondary)
            values.insert(values.end(), series.y.begin(), series.y.end());
    }
    // Allows one tick for every two label heights, and at least two: 300 pixels with labels of 15
    // allow 10.
    const int maxTicks = std::max(2, static_cast<int>(height / (labelSize * 2)));
    Axis made{ValueTicks(axis.range, values, maxTicks)};
    made.decimals = DecimalsOf(made.ticks);
    return made;
}

// Fills each line with as many words as fit. A word is never split, so one wider than `width` gets
// a line of its own. A width of 0 therefore puts each word on its own line, and an empty text
// gives no lines.
std::vector<std::string> WrapWords(const std::string& text, double width, const ChartFont& font,
                                   double size) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    // The last word ends at text.size(), which puts `at` one past it and ends the loop.
    while (at <= text.size()) {
        const std::size_t blank = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, blank - at);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && font.Width(joined, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        at = blank + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string TickLabel(const TimeAxis& axis, std::int64_t tick) {
    if (axis.tickLabel) return axis.tickLabel(tick);
    // Without a label function the tick is divided down to a whole number, dropping the rest:
    // 2'500'000'000 shows as 2.
    return std::to_string(tick / 1'000'000'000);
}

// The first step whose ticks leave room for their labels and give no two neighbours the same
// label.
std::vector<std::int64_t> ChooseTimeTicks(const TimeAxis& axis, std::int64_t from, std::int64_t to,
                                          double width, const ChartFont& font, double size) {
    std::vector<std::int64_t> chosen;
    for (const std::int64_t step : TimeTickSteps(axis.baseStep)) {
        // The pixels between two ticks: 600 pixels for a span of 60 and a step of 10 give 100.
        // `to` must lie after `from`, which RenderChart checks first.
        const double room = width * static_cast<double>(step) / static_cast<double>(to - from);
        // Passes over steps that are far too dense before their list of ticks is built.
        if (room < size * 1.5) continue;
        std::vector<std::int64_t> ticks = TimeTicks(from, to, step);
        bool fits = true;
        std::string previous;
        for (std::size_t i = 0; i < ticks.size() && fits; ++i) {
            const std::string label = TickLabel(axis, ticks[i]);
            // A wrapped label needs room for its longest word.
            double needed = 0;
            // Wrapping at width 0 splits the label into its words, so the longest word is what has
            // to fit.
            for (const std::string& word :
                 axis.wrapLabels ? WrapWords(label, 0, font, size) : std::vector{label})
                needed = std::max(needed, font.Width(word, size) + size);
            fits = needed <= room && (i == 0 || label != previous);
            previous = label;
        }
        // Stored before the test, so when no step fits the last one tried is still used. The
        // result stays empty only if each step was passed over as too dense.
        chosen = std::move(ticks);
        if (fits) break;
    }
    return chosen;
}

void DrawCentred(ChartCanvas& canvas, const ChartFont& font, const std::string& text, double centre,
                 double baseline, double size, ChartColour colour) {
    // Half the measured width to the left of the centre is where the text starts.
    font.Draw(canvas, text, centre - font.Width(text, size) / 2, baseline, size, colour);
}

// The palette repeats after its last colour. The plot and the legend pass the same index, which
// keeps their colours in step.
ChartColour LineColour(const ChartSeries& series, std::size_t index) {
    if (series.line) return *series.line;
    return kPalette[index % std::size(kPalette)];
}

}  // namespace

data::Result<RenderedChart> RenderChart(const ChartRequest& request, const ChartFont& font) {
    if (request.width < 100 || request.height < 100)
        return data::Fail("chart: a picture of ", std::to_string(request.width), "x",
                          std::to_string(request.height), " is too small");
    if (request.series.empty()) return data::Fail("chart: no series");
    // Starting from the opposite extremes lets the first time replace both.
    std::int64_t from = std::numeric_limits<std::int64_t>::max();
    std::int64_t to = std::numeric_limits<std::int64_t>::min();
    for (const ChartSeries& series : request.series) {
        if (series.x.empty())
            return data::Fail("chart: series \"", series.name, "\" has no points");
        // More values than times are accepted here; points are made only for values that have a
        // time.
        if (series.y.size() < series.x.size())
            return data::Fail("chart: series \"", series.name, "\" lacks values");
        for (const std::int64_t x : series.x) {
            from = std::min(from, x);
            to = std::max(to, x);
        }
    }
    // Both the tick room and the time positions divide by this span. A single series with one
    // point ends here.
    if (to <= from) return data::Fail("chart: the time axis spans no time");

    // Converts points to pixels at 96 per inch, then enlarges by a fifth because the font's size
    // means ascent plus descent. A font size of 15 gives labels of 24 and a title of 36.
    const double labelSize = request.fontSize * 96 / 72 * 1.2;
    const double titleSize = labelSize * 1.5;
    ChartCanvas canvas(request.width, request.height, kWhite);

    // Rows from the top: title, axis names; from the bottom: legend, time axis name, tick labels.
    const double titleBaseline = kMargin + font.Ascent(titleSize);
    const double namesBaseline =
        titleBaseline + font.Descent(titleSize) + 6 + font.Ascent(labelSize);
    const double lineHeight = font.Ascent(labelSize) + font.Descent(labelSize);
    const double legendBaseline = request.height - kMargin - font.Descent(labelSize);
    // Without a legend the time axis name moves down into its row.
    const double timeNameBaseline = legendBaseline - (request.legend ? lineHeight + 4 : 0);
    double top = namesBaseline + font.Descent(labelSize) + 8;
    // Sets aside one line for the time axis name and one for tick labels. Further label lines are
    // taken off once their number is known.
    double bottom = timeNameBaseline - lineHeight - 4 - lineHeight - 6;

    // Value axes first with a guess of the plot's height, for the width of their labels.
    const Axis primary = MakeAxis(request.primary, request, false, bottom - top, labelSize);
    std::optional<Axis> secondary;
    if (request.secondary)
        secondary = MakeAxis(*request.secondary, request, true, bottom - top, labelSize);
    const auto widest = [&](const Axis& axis) {
        double width = 0;
        for (const double tick : axis.ticks.ticks)
            width = std::max(width, font.Width(axis.Label(tick), labelSize));
        return width;
    };
    const double left = kMargin + widest(primary) + 8;
    // Without a second axis a double margin stays free at the right.
    const double right =
        request.width - (secondary ? kMargin + widest(*secondary) + 8 : 2 * kMargin);

    // The time axis: its ticks, and as many label lines as the widest wrapped label needs.
    const std::vector<std::int64_t> timeTicks =
        ChooseTimeTicks(request.time, from, to, right - left, font, labelSize);
    // A lone tick has the whole width for its label.
    const double tickRoom =
        timeTicks.size() > 1 ? (right - left) * static_cast<double>(timeTicks[1] - timeTicks[0]) /
                                   static_cast<double>(to - from)
                             : right - left;
    std::vector<std::vector<std::string>> tickLines;
    std::size_t labelLines = 1;
    for (const std::int64_t tick : timeTicks) {
        const std::string label = TickLabel(request.time, tick);
        tickLines.push_back(request.time.wrapLabels
                                ? WrapWords(label, tickRoom - 4, font, labelSize)
                                : std::vector<std::string>{label});
        labelLines = std::max(labelLines, tickLines.back().size());
    }
    // With three label lines the plot gives up two line heights. The value ticks chosen for the
    // taller plot are kept and only their positions change.
    bottom -= static_cast<double>(labelLines - 1) * lineHeight;
    const ChartRect plot{left, top, right, bottom};
    const auto X = [&](std::int64_t t) {
        return plot.left + static_cast<double>(t - from) / static_cast<double>(to - from) *
                               (plot.right - plot.left);
    };

    // Grid: light lines at the primary ticks, then the requested vertical lines.
    canvas.Clip(plot);
    for (const double tick : primary.ticks.ticks) {
        // The half pixel puts a line of width 1 on the middle of a pixel row. At y = 100.5 row 100
        // is covered fully and its neighbours not at all, so the line stays sharp.
        const double y = std::round(primary.Y(tick, plot)) + 0.5;
        canvas.Polyline(std::vector<ChartPoint>{{plot.left, y}, {plot.right, y}}, 1, kLightGrid);
    }
    for (const std::int64_t at : request.time.gridLines) {
        const double x = std::round(X(at)) + 0.5;
        canvas.Polyline(std::vector<ChartPoint>{{x, plot.top}, {x, plot.bottom}},
                        request.time.gridWidth, request.time.gridColour);
    }

    // Series in order, each its fill and then its line.
    for (std::size_t i = 0; i < request.series.size(); ++i) {
        const ChartSeries& series = request.series[i];
        // A series marked secondary is placed by the primary axis when the request has no second
        // one.
        const Axis& axis = series.secondary && secondary ? *secondary : primary;
        std::vector<ChartPoint> points;
        points.reserve(series.x.size());
        for (std::size_t p = 0; p < series.x.size(); ++p)
            points.push_back({X(series.x[p]), axis.Y(series.y[p], plot)});
        // The fill goes first so that the series' own line stays on top of it.
        if (series.fill) canvas.FillUnder(points, plot.bottom, *series.fill);
        canvas.Polyline(points, series.width, LineColour(series, i), series.dashes);
    }
    // Axis lines, tick marks and labels lie outside the plot and would be cut off by its clip.
    canvas.Unclip();

    // Axes, ticks and their labels.
    canvas.FillRect({plot.left - 1, plot.top, plot.left, plot.bottom + 1}, kAxis);
    canvas.FillRect({plot.left - 1, plot.bottom, plot.right + 1, plot.bottom + 1}, kAxis);
    // The distance from the middle of a text line down to its baseline. With an ascent of 14 and a
    // descent of 4 it is 5, so a label drawn that far below a tick is centred on it.
    const double labelHalf = (font.Ascent(labelSize) - font.Descent(labelSize)) / 2;
    for (const double tick : primary.ticks.ticks) {
        const std::string label = primary.Label(tick);
        // Labels are right-aligned and end 6 pixels short of the plot.
        font.Draw(canvas, label, plot.left - 6 - font.Width(label, labelSize),
                  primary.Y(tick, plot) + labelHalf, labelSize, kText);
    }
    font.Draw(canvas, request.primary.name, kMargin, namesBaseline, labelSize, kText);
    if (secondary) {
        canvas.FillRect({plot.right, plot.top, plot.right + 1, plot.bottom + 1}, kAxis);
        for (const double tick : secondary->ticks.ticks) {
            font.Draw(canvas, secondary->Label(tick), plot.right + 6,
                      secondary->Y(tick, plot) + labelHalf, labelSize, kText);
        }
        const std::string& name = request.secondary->name;
        font.Draw(canvas, name, request.width - kMargin - font.Width(name, labelSize),
                  namesBaseline, labelSize, kText);
    }
    for (std::size_t i = 0; i < timeTicks.size(); ++i) {
        // A whole position makes the mark fill exactly one pixel column.
        const double x = std::round(X(timeTicks[i]));
        canvas.FillRect({x, plot.bottom, x + 1, plot.bottom + 4}, kAxis);
        double baseline = plot.bottom + 6 + font.Ascent(labelSize);
        for (const std::string& line : tickLines[i]) {
            DrawCentred(canvas, font, line, x, baseline, labelSize, kText);
            baseline += lineHeight;
        }
    }
    DrawCentred(canvas, font, request.time.name, (plot.left + plot.right) / 2, timeNameBaseline,
                labelSize, kText);
    // The title is centred on the picture, while the time axis name is centred on the plot.
    DrawCentred(canvas, font, request.title, request.width / 2.0, titleBaseline, titleSize, kText);

    // The legend: a piece of each series' line and its name, centred in one row.
    if (request.legend) {
        constexpr double kSample = 24, kGap = 6, kSpace = 16;
        double total = 0;
        for (const ChartSeries& series : request.series)
            total += kSample + kGap + font.Width(series.name, labelSize) + kSpace;
        // The total includes a space after the last name, which is added back before centring. Two
        // names 50 wide total 192, so in a width of 400 the row starts at 112 and leaves 112 at
        // the right. A row that is too wide starts at the margin.
        double x = std::max(kMargin, (request.width - total + kSpace) / 2);
        // Raises the sample line to the middle of the text beside it.
        const double y = legendBaseline - labelHalf;
        for (std::size_t i = 0; i < request.series.size(); ++i) {
            const ChartSeries& series = request.series[i];
            canvas.Polyline(std::vector<ChartPoint>{{x, y}, {x + kSample, y}}, series.width,
                            LineColour(series, i), series.dashes);
            x += kSample + kGap;
            font.Draw(canvas, series.name, x, legendBaseline, labelSize, kText);
            x += font.Width(series.name, labelSize) + kSpace;
        }
    }
    // The plot's rectangle goes back with the picture, in the same pixels, for callers that need
    // to know where the data lies.
    return RenderedChart{std::move(canvas).Take(), plot};
}

data::Result<std::string> RenderChartPng(const ChartRequest& request, const ChartFont& font) {
    auto chart = RenderChart(request, font);
    if (!chart) return data::Fail(chart.error());
    return data::EncodePng(chart->image);
}

}  // namespace kestrel
