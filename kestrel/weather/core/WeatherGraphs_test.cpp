/*
 * Checks the chart builders, the writer and the renderer. Tests on the recorded forecast rely on
 * its dates and lengths, so their expected counts change with the recording; the others fill a
 * small forecast by hand so that each expected number can be worked out. Some look only at the
 * ChartRequest a builder returns, others write files into a temporary folder and read them back,
 * or inspect the rendered pixels. The font is loaded once for all tests that draw, while each test
 * gets a forecast of its own.
 */
#include "kestrel/weather/core/WeatherGraphs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/DirTestFolder.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/PngImage.h"
#include "kestrel/weather/core/ChartRender.h"
#include "weather/Decode.h"
#include "weather/TestData.h"

namespace kestrel {
namespace {

// The lambda runs once, so a font that fails to load is reported in the first test that asks for
// it. The text after << is evaluated only when the check fails, so error() is read only from a
// failed load.
const ChartFont& Font() {
    static const std::shared_ptr<ChartFont> font = [] {
        auto loaded = ChartFont::Load(KESTREL_CHART_FONT);
        EXPECT_TRUE(loaded) << loaded.error().Text();
        return loaded ? *loaded : nullptr;
    }();
    return *font;
}

// Decodes anew and returns by value, so a test can change its forecast, as the one that empties
// Minutely does, without touching another's.
weather::Data Recorded() {
    weather::Data forecast;
    EXPECT_TRUE(weather::DecodeForecast(weather::RecordedForecast(), forecast));
    return forecast;
}

// Keeps the order of the series, so comparing the whole list catches a missing, added or reordered
// series at once.
std::vector<std::string> Names(const ChartRequest& request) {
    std::vector<std::string> names;
    for (const ChartSeries& series : request.series)
        names.push_back(series.name);
    return names;
}

TEST(WeatherGraphs, TheRecordedForecastGivesNinePictures) {
    const weather::Data forecast = Recorded();
    const data::testing_support::TempFolder folder;
    std::vector<std::string> written;
    // The order of the periods fixes the indexes checked below: 0 is the minute chart, 1 to 4 the
    // hourly ones and 5 to 8 the daily ones, the sky last.
    for (const auto& charts :
         {PerMinuteCharts(forecast), PerHourCharts(forecast, "°C"), PerDayCharts(forecast, "°C")}) {
        const std::vector<std::string> paths = WriteWeatherCharts(charts, folder.text, Font());
        ASSERT_EQ(paths.size(), charts.size());
        written.insert(written.end(), paths.begin(), paths.end());
    }
    ASSERT_EQ(written.size(), 9u);
    EXPECT_EQ(written[0], folder / "PrecipitationPerMinuteGraph.png");
    EXPECT_EQ(written[8], folder / "SkyPerDayGraph.png");
    for (const std::string& path : written) {
        auto file = data::ReadWholeFile(path, 1 << 22);
        ASSERT_TRUE(file) << path;
        // Decoding the file again shows that the bytes on disk form a complete PNG, not merely
        // that a path was returned.
        auto image = data::DecodePng(*file);
        ASSERT_TRUE(image) << path;
        EXPECT_EQ(image->width, 800);
        EXPECT_EQ(image->height, 300);
    }
}

TEST(WeatherGraphs, AFailedChartIsLoggedAndLeavesItsPeriodEmpty) {
    weather::Data forecast = Recorded();
    // Without minutes the only chart of that period can't be drawn, while the hourly data stays
    // whole. The four hourly charts after it show that a failure ends its own period and no other.
    forecast.Minutely.clear();
    const data::testing_support::TempFolder folder;
    const data::LogCapture log;
    EXPECT_TRUE(WriteWeatherCharts(PerMinuteCharts(forecast), folder.text, Font()).empty());
    EXPECT_EQ(WriteWeatherCharts(PerHourCharts(forecast, "°C"), folder.text, Font()).size(), 4u);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains(folder / "PrecipitationPerMinuteGraph.png" + " chart: "))
        << log.Messages()[0];

    // A missing folder stops the period at its first chart.
    const data::LogCapture missing;
    // The folder "none" is never created, and the writer doesn't create it either.
    EXPECT_TRUE(WriteWeatherCharts(PerDayCharts(forecast, "°C"), folder / "none", Font()).empty());
    EXPECT_EQ(missing.Messages().size(), 1u);
    EXPECT_EQ(WeatherChartPath(WeatherChartFolder(""), "WindPerDayGraph.png"),
              "Kestrel/WindPerDayGraph.png");
}

TEST(WeatherGraphs, TitlesAxesAndSeries) {
    const weather::Data forecast = Recorded();
    const std::vector<WeatherChart> days = PerDayCharts(forecast, "°C");
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[0].request.title, "Precipitation");
    EXPECT_EQ(Names(days[0].request), (std::vector<std::string>{"% Probability", "mm Quantity"}));
    EXPECT_TRUE(days[0].request.series[0].secondary);
    EXPECT_EQ(days[0].request.series[1].fill, (ChartColour{0, 116, 217, 100}));
    EXPECT_EQ(Names(days[1].request),
              (std::vector<std::string>{"°C Real", "°C Feel", "°C Min", "°C Max"}));
    EXPECT_EQ(days[1].request.series[1].dashes, (std::vector<double>{5, 5}));
    // The real curve has six points a day, as TemperatureCurvePoints shows, so 48 points are eight
    // days. The 16 points of the minimum are then two a day.
    EXPECT_EQ(days[1].request.series[0].x.size(), 48u);
    EXPECT_EQ(days[1].request.series[2].x.size(), 16u);
    EXPECT_EQ(Names(days[2].request), (std::vector<std::string>{"avg", "gust"}));
    EXPECT_EQ(Names(days[3].request),
              (std::vector<std::string>{"% Clouded", "% Humidity", "UV index"}));
    EXPECT_FALSE(days[3].request.series[2].line.has_value());
    // The recording starts on a Tuesday: the Monday after it is the one week separator.
    EXPECT_EQ(days[0].request.time.gridLines.size(), 1u);
    // 48 hours from Tuesday noon: midnight of Wednesday and of Thursday.
    EXPECT_EQ(PerHourCharts(forecast, "°C")[0].request.time.gridLines.size(), 2u);
    // With an empty unit the blank after it must go too: the name is "Real", not " Real".
    EXPECT_EQ(Names(PerHourCharts(forecast, "")[1].request),
              (std::vector<std::string>{"Real", "Feel"}));
    EXPECT_EQ(Names(PerDayCharts(forecast, "")[1].request),
              (std::vector<std::string>{"Real", "Feel", "Min", "Max"}));
}

// Starts from days that hold nothing but their time, then sets one value at a time. The charts are
// built again after each change, because a request holds the title and axis tops worked out when
// it was made.
TEST(WeatherGraphs, AxisTopsAndTheDryTitle) {
    weather::Data forecast;
    forecast.Daily.resize(3);
    for (std::size_t i = 0; i < forecast.Daily.size(); ++i)
        forecast.Daily[i].Dt = 1797332400 + std::int64_t(i) * 86400;
    EXPECT_EQ(PerDayCharts(forecast, "°C")[0].request.title, "No precipitation");
    // With no rain the quantity axis still reaches 1, and the UV axis below still reaches 5, so
    // neither collapses to an empty range.
    EXPECT_EQ(PerDayCharts(forecast, "°C")[0].request.primary.range.max, 1);
    EXPECT_EQ(PerDayCharts(forecast, "°C")[3].request.secondary->range.max, 5);
    // A probability alone, with no quantity on any day, is enough to change the title.
    forecast.Daily[1].PoP = 0.2;
    EXPECT_EQ(PerDayCharts(forecast, "°C")[0].request.title, "Precipitation");
    // The values lie just above a whole number, so that rounding up differs from rounding to the
    // nearest: 1.01 gives 2, 10.2 gives 11 and 7.3 gives 8.
    forecast.Daily[2].Rain = 1.01;
    forecast.Daily[0].WindGust = 10.2;
    forecast.Daily[1].UVI = 7.3;
    const std::vector<WeatherChart> charts = PerDayCharts(forecast, "°C");
    EXPECT_EQ(charts[0].request.primary.range.max, 2);
    EXPECT_EQ(charts[2].request.primary.range.max, 11);
    EXPECT_EQ(charts[3].request.secondary->range.max, 8);
}

TEST(WeatherGraphs, TemperatureCurvePoints) {
    weather::Data forecast;
    weather::Daily day;
    day.Dt = 1797332400;
    // Min equal to Night: point 2 falls on point 1. Max equal to both Day and Eve: half-way.
    day.Temperature = {.Day = 8, .Min = 2, .Max = 8, .Night = 2, .Eve = 8, .Morn = 4};
    forecast.Daily = {day, day};
    forecast.Daily[1].Dt += 86400;
    const ChartSeries real = PerDayCharts(forecast, "°C")[1].request.series[0];
    constexpr std::int64_t kHour = 3600'000'000'000;
    // Dt counts seconds and the chart's x counts nanoseconds, hence the factor of 1'000'000'000;
    // kHour is 3600 seconds in the same unit.
    const std::int64_t t = std::int64_t(day.Dt) * 1'000'000'000;
    ASSERT_EQ(real.x.size(), 12u);
    EXPECT_EQ(real.x[1], t);
    // The maximum is the fifth point. Half-way between the day value at 12 hours and the evening
    // value at 18 is 15 hours after Dt.
    EXPECT_EQ(real.x[4], t + 12 * kHour + 3 * kHour);
    // Only the first day's six points are compared; the second day has the same temperatures.
    EXPECT_EQ((std::vector<double>(real.y.begin(), real.y.begin() + 6)),
              (std::vector<double>{2, 2, 4, 8, 8, 8}));
}

TEST(WeatherGraphs, ConstantRainLiesHalfWayOverItsFill) {
    weather::Data forecast;
    // Sixty-one points one minute apart span exactly 60 minutes, all at 0.5, which is the middle
    // of an axis from 0 to 1.
    for (int i = 0; i < 61; ++i)
        forecast.Minutely.push_back({1797332400 + i * 60, 0.5});
    const std::vector<WeatherChart> charts = PerMinuteCharts(forecast);
    EXPECT_EQ(charts[0].request.title, "Precipitation");
    auto chart = RenderChart(charts[0].request, Font());
    ASSERT_TRUE(chart) << chart.error().Text();
    const ChartRect& plot = chart->plot;
    const auto pixel = [&](double x, double y) {
        // Four bytes a pixel and 800 pixels a row: pixel (10, 2) starts at (2 * 800 + 10) * 4 =
        // 6440. The coordinates are cut to whole pixels first.
        const auto at = (std::size_t(y) * 800 + std::size_t(x)) * 4;
        return std::vector<int>{chart->image.pixels[at], chart->image.pixels[at + 1],
                                chart->image.pixels[at + 2]};
    };
    const double x = (plot.left + plot.right) / 2;
    const double middle = (plot.top + plot.bottom) / 2;
    // The line: blue where it lies, with the plain white above it.
    const std::vector<int> line = pixel(x, middle);
    // Bounds instead of exact values, which leaves room for the line being blended with what lies
    // around it.
    EXPECT_LT(line[0], 80);
    EXPECT_GT(line[2], 200);
    EXPECT_EQ(pixel(x, plot.top + (plot.bottom - plot.top) / 4 + 0.5),
              (std::vector<int>{255, 255, 255}));
    // Below it: blue (0, 116, 217) at alpha 100 over white.
    const std::vector<int> fill = pixel(x, plot.top + (plot.bottom - plot.top) * 0.7);
    // Blends one channel over white at 100/255: 0 gives 155, 116 gives 200.49 and so 200, 217
    // gives 240.1 and so 240.
    const auto over = [](int c) {
        return static_cast<int>(std::lround(255 + (c - 255) * 100 / 255.0));
    };
    EXPECT_EQ(fill, (std::vector<int>{over(0), over(116), over(217)}));
}

// Three requests that can't be drawn: one without series, one whose only point makes the first and
// last time equal, and one whose series has a y value but no x.
TEST(WeatherGraphs, RendererRefusals) {
    ChartRequest request;
    EXPECT_FALSE(RenderChart(request, Font()));
    request.series.push_back({"one", {5}, {1.0}});
    const auto single = RenderChart(request, Font());
    ASSERT_FALSE(single);
    EXPECT_EQ(single.error().Text(), "chart: the time axis spans no time");
    request.series[0].x.clear();
    EXPECT_FALSE(RenderChart(request, Font()));
}

}  // namespace
}  // namespace kestrel
