/*
 * Turns the forecast's day, hour and minute lists into chart requests and writes charts as PNG
 * files. Each period function walks its list once, collects times and values in parallel lists,
 * and makes a base request; the chart builders copy that and add title, axes and series. Times
 * travel as nanoseconds since 1970 in 64-bit integers and become local time again only for the
 * tick labels. Building the charts touches no file: WriteWeatherCharts renders and saves them in
 * the order given.
 */
#include "kestrel/weather/core/WeatherGraphs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/weather/core/ChartRender.h"
#include "kestrel/weather/core/ChartTicks.h"
#include "kestrel/weather/core/WeatherCells.h"
#include "weather/TimeText.h"

namespace kestrel {

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
constexpr std::int64_t kHourNs = 3600 * kSecondNs;

constexpr ChartColour kBlue{0, 116, 217};
constexpr ChartColour kGreen{0, 217, 101};
constexpr ChartColour kOrange{217, 101, 0};
constexpr ChartColour kGrey{110, 128, 139};

// Takes the colour by value, so the shared constant keeps its own alpha.
ChartColour Fill(ChartColour colour, std::uint8_t alpha) {
    colour.alpha = alpha;
    return colour;
}

// A signed 64-bit count of nanoseconds reaches about 292 years either side of 1970; a time beyond
// that would overflow.
std::int64_t Nanoseconds(const data::Time& time) {
    return time.UnixSeconds() * kSecondNs + time.Nanosecond();
}

// The inverse of Nanoseconds. Integer division drops towards zero, so a negative time with a
// remainder needs one second less to keep the nanoseconds between 0 and 999,999,999. For -1 the
// division gives 0, the correction makes it -1 second, and the rest is 999,999,999 nanoseconds.
data::Time LocalAt(std::int64_t nanoseconds) {
    const std::int64_t seconds = nanoseconds / kSecondNs - (nanoseconds % kSecondNs < 0);
    return data::Time::Unix(seconds, static_cast<std::int32_t>(nanoseconds - seconds * kSecondNs),
                            data::Time::Zone::Local);
}

std::string DayLabel(std::int64_t tick) {
    return weather::WeekdayAbbreviation(LocalAt(tick).UnixSeconds());
}
std::string HourLabel(std::int64_t tick) {
    return data::FormatTimeLayout(LocalAt(tick), "15") + "h";
}
std::string MinuteLabel(std::int64_t tick) {
    return data::FormatTimeLayout(LocalAt(tick), "15:04");
}

// Starts from the lowest double, not from 0, so a list of negative values still gives its own
// largest. An empty list gives that starting value back.
double Largest(const std::vector<double>& values) {
    double largest = std::numeric_limits<double>::lowest();
    for (const double v : values)
        largest = std::max(largest, v);
    return largest;
}

// A ratio whose denominator is zero puts the point half-way.
double Ratio(double part, double whole) {
    // The callers pass a sum of two distances as the whole and one of the two as the part, so the
    // result lies between 0 and 1. The whole is 0 only when both distances are, and 0 / 0 would
    // give a NaN for the time of the point.
    return whole == 0 ? 0.5 : part / whole;
}

// The first flag holds the axis to 0 and max; the temperature chart passes false there and lets
// the data decide.
ChartRange FixedRange(double max, double step) {
    return {true, 0, max, true, step};
}

// The times are copied because several series share one list, while the values are moved in. Value
// i belongs to time i, so both lists need the same length.
ChartSeries Series(std::string name, const std::vector<std::int64_t>& x, std::vector<double> y,
                   std::optional<ChartColour> line, std::optional<ChartColour> fill,
                   bool secondary = false) {
    ChartSeries series;
    series.name = std::move(name);
    series.x = x;
    series.y = std::move(y);
    series.line = line;
    series.fill = fill;
    series.secondary = secondary;
    return series;
}

// The values every period's charts share.
struct PeriodValues {
    // One time for each day or hour, in step with the value lists below. The separators are not in
    // step with them: they hold only the times where a grid line is drawn.
    std::vector<std::int64_t> time;
    std::vector<double> precipitation, probability, wind, gust, clouds, humidity, uv;
    std::vector<std::int64_t> separators;
};

// What the charts of one period have in common. The grid lines are copied in here, so the
// separators must be complete before the call.
ChartRequest BaseRequest(std::string timeName, std::function<std::string(std::int64_t)> label,
                         const std::vector<std::int64_t>& gridLines) {
    ChartRequest request;
    request.width = kWeatherGraphWidth;
    request.height = kWeatherGraphHeight;
    request.fontSize = 8;
    request.time.name = std::move(timeName);
    request.time.tickLabel = std::move(label);
    request.time.wrapLabels = true;
    request.time.gridLines = gridLines;
    request.time.gridWidth = 1;
    request.time.gridColour = kGrey;
    return request;
}

WeatherChart PrecipitationChart(const PeriodValues& v, const ChartRequest& base,
                                std::string fileName) {
    WeatherChart chart{std::move(fileName), base};
    ChartRequest& r = chart.request;
    // A chance of rain alone is enough for the plain title: 0 mm with a probability of 20 % sums
    // to 20, not 0. Only when both largest values are 0 does the title say there is none.
    r.title = Largest(v.precipitation) + Largest(v.probability) == 0 ? "No precipitation"
                                                                     : "Precipitation";
    r.primary = {"mm", FixedRange(AxisTop(1, v.precipitation), 0.1)};
    r.secondary = ValueAxis{"%", FixedRange(100, 10)};
    // The last argument ties the probability to the right-hand percent axis; the quantity below
    // stays on the axis in mm.
    r.series.push_back(
        Series("% Probability", v.time, v.probability, kGreen, Fill(kGreen, 100), true));
    r.series.push_back(Series("mm Quantity", v.time, v.precipitation, kBlue, Fill(kBlue, 100)));
    return chart;
}

WeatherChart WindChart(const PeriodValues& v, const ChartRequest& base, std::string fileName) {
    WeatherChart chart{std::move(fileName), base};
    ChartRequest& r = chart.request;
    r.title = "Wind";
    // The axis top is taken from the gusts alone and serves the average as well, which relies on
    // the average not exceeding the gusts.
    r.primary = {std::string(kWindSpeedUnit), FixedRange(AxisTop(10, v.gust), 1)};
    r.series.push_back(Series("avg", v.time, v.wind, kBlue, Fill(kBlue, 50)));
    r.series.push_back(Series("gust", v.time, v.gust, kOrange, Fill(kOrange, 50)));
    return chart;
}

WeatherChart SkyChart(const PeriodValues& v, const ChartRequest& base, std::string fileName) {
    WeatherChart chart{std::move(fileName), base};
    ChartRequest& r = chart.request;
    r.title = "Sky";
    r.primary = {"%", FixedRange(100, 10)};
    // Cloud cover and humidity are both percentages and share the fixed axis, so the UV index, on
    // a scale of its own, needs the second one.
    r.secondary = ValueAxis{"UV index", FixedRange(AxisTop(5, v.uv), 1)};
    r.series.push_back(Series("% Clouded", v.time, v.clouds, kBlue, Fill(kBlue, 50)));
    r.series.push_back(Series("% Humidity", v.time, v.humidity, kOrange, Fill(kOrange, 50)));
    r.series.push_back(Series("UV index", v.time, v.uv, std::nullopt, std::nullopt, true));
    return chart;
}

ChartSeries Dashed(ChartSeries series) {
    series.dashes = {5, 5};
    return series;
}

// The temperature and the felt temperature against an axis from the data, with 0 in view.
WeatherChart TemperatureChart(const ChartRequest& base, std::string fileName,
                              std::string_view temperatureUnit,
                              const std::vector<std::int64_t>& time, std::vector<double> real,
                              std::vector<double> felt) {
    WeatherChart chart{std::move(fileName), base};
    ChartRequest& r = chart.request;
    const std::string unit(temperatureUnit);
    r.title = "Temperature";
    r.primary = {unit, ChartRange{false, 0, 0, true, 1}};
    r.series.push_back(
        Series(data::JoinWords({unit, "Real"}), time, std::move(real), kBlue, Fill(kBlue, 50)));
    // The felt curve has the same blue as the real one, so the dashes and the absent fill are what
    // tell them apart.
    r.series.push_back(Dashed(
        Series(data::JoinWords({unit, "Feel"}), time, std::move(felt), kBlue, std::nullopt)));
    return chart;
}

// A day holds its rain and snow as plain numbers and an hour holds them in OneH, so the caller
// passes both amounts and the rest is read from either type by the same names. PoP is a fraction
// and is charted as a percentage: 0.2 becomes 20. One call for each entry, beside one push to the
// times, keeps the lists in step.
template <class Entry>
void AddShared(PeriodValues& v, const Entry& entry, double rain, double snow) {
    v.precipitation.push_back(rain + snow);
    v.probability.push_back(entry.PoP * 100);
    v.wind.push_back(entry.WindSpeed);
    v.gust.push_back(entry.WindGust);
    v.clouds.push_back(static_cast<double>(entry.Clouds));
    v.humidity.push_back(static_cast<double>(entry.Humidity));
    v.uv.push_back(entry.UVI);
}

}  // namespace

std::vector<WeatherChart> PerDayCharts(const weather::Data& forecast,
                                       std::string_view temperatureUnit) {
    const std::size_t n = forecast.Daily.size();
    PeriodValues v;
    std::vector<std::int64_t> curveTime, stepTime;
    std::vector<double> curve, felt, minSteps, maxSteps;
    // Each day gives six points to the temperature curves and two to the minimum and maximum
    // steps.
    curveTime.reserve(6 * n);
    stepTime.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const weather::Daily& day = forecast.Daily[i];
        const data::Time t = weather::LocalTime(day.Dt);
        // Marks the start of a new week. The first day gets no line even when its weekday is 0,
        // since no earlier day stands before it.
        if (i > 0 && data::WeekDay(t) == 0) v.separators.push_back(Nanoseconds(t));
        v.time.push_back(Nanoseconds(t));
        AddShared(v, day, day.Rain, day.Snow);

        const weather::Temperature& T = day.Temperature;
        const weather::Temperature& F = day.FeelsLike;
        const auto d = [](double value, double feltValue) { return value - feltValue; };
        // Places the minimum between the night and morning points by how close it is to each
        // value: 0 when it equals the night's, 1 when it equals the morning's. With night 4,
        // morning 8 and minimum 2 the distances are 2 and 6, so the ratio is 2 / 8 = 0.25.
        const double r1 =
            Ratio(std::abs(T.Min - T.Night), std::abs(T.Min - T.Morn) + std::abs(T.Min - T.Night));
        // The same for the maximum between day and evening: day 18, evening 14 and maximum 20 give
        // 2 / 8 = 0.25.
        const double r2 =
            Ratio(std::abs(T.Max - T.Day), std::abs(T.Max - T.Eve) + std::abs(T.Max - T.Day));
        // The offsets count from the time the day's record carries, whatever hour that is.
        const data::Time morning = t.Add(std::chrono::hours(6));
        const data::Time noon = t.Add(std::chrono::hours(12));
        const data::Time evening = t.Add(std::chrono::hours(18));
        // These six times and the two value lists below must keep one order: night, minimum,
        // morning, day, maximum, evening.
        const data::Time points[6] = {t,    data::MixTime(t, morning, r1),    morning,
                                      noon, data::MixTime(noon, evening, r2), evening};
        const double real[6] = {T.Night, T.Min, T.Morn, T.Day, T.Max, T.Eve};
        // The felt minimum and maximum are estimated, not read from the record: the real value
        // less the mean gap between real and felt at the two neighbouring points. If night is 4
        // and feels like 1, and morning is 8 and feels like 7, the gaps 3 and 1 average 2, so a
        // minimum of 2 feels like 0.
        const double feltValues[6] = {
            F.Night, T.Min - (d(T.Night, F.Night) + d(T.Morn, F.Morn)) / 2, F.Morn,
            F.Day,   T.Max - (d(T.Day, F.Day) + d(T.Eve, F.Eve)) / 2,       F.Eve};
        for (int p = 0; p < 6; ++p) {
            curveTime.push_back(Nanoseconds(points[p]));
            curve.push_back(real[p]);
            felt.push_back(feltValues[p]);
        }
        // Two points of equal value draw a level line across the day. The end is one calendar day
        // on, not 24 hours, so that it meets the next day's start when the clocks change.
        stepTime.push_back(Nanoseconds(t));
        stepTime.push_back(Nanoseconds(t.AddDate(0, 0, 1)));
        minSteps.insert(minSteps.end(), {T.Min, T.Min});
        maxSteps.insert(maxSteps.end(), {T.Max, T.Max});
    }

    const ChartRequest base = BaseRequest("Days", DayLabel, v.separators);
    std::vector<WeatherChart> charts;
    charts.push_back(PrecipitationChart(v, base, "PrecipitationPerDayGraph.png"));

    WeatherChart temperature = TemperatureChart(base, "TemperaturePerDayGraph.png", temperatureUnit,
                                                curveTime, curve, felt);
    ChartRequest& r = temperature.request;
    const std::string unit(temperatureUnit);
    // This chart's curves have points within the day, so the tick step is set to a whole day.
    r.time.baseStep = 24 * kHourNs;
    r.series.push_back(
        Series(data::JoinWords({unit, "Min"}), stepTime, minSteps, kGrey, std::nullopt));
    r.series.push_back(
        Series(data::JoinWords({unit, "Max"}), stepTime, maxSteps, kGrey, std::nullopt));
    charts.push_back(std::move(temperature));

    charts.push_back(WindChart(v, base, "WindPerDayGraph.png"));
    charts.push_back(SkyChart(v, base, "SkyPerDayGraph.png"));
    return charts;
}

std::vector<WeatherChart> PerHourCharts(const weather::Data& forecast,
                                        std::string_view temperatureUnit) {
    PeriodValues v;
    std::vector<double> temperature, felt;
    for (std::size_t i = 0; i < forecast.Hourly.size(); ++i) {
        const weather::Hourly& hour = forecast.Hourly[i];
        const data::Time t = weather::LocalTime(hour.Dt);
        // A grid line goes where the local weekday differs from the hour before, at the first hour
        // of the new day. The index test also keeps i - 1 inside the list.
        if (i > 0 &&
            data::WeekDay(t) != data::WeekDay(weather::LocalTime(forecast.Hourly[i - 1].Dt)))
            v.separators.push_back(Nanoseconds(t));
        v.time.push_back(Nanoseconds(t));
        AddShared(v, hour, hour.Rain.OneH, hour.Snow.OneH);
        temperature.push_back(hour.Temperature);
        felt.push_back(hour.FeelsLike);
    }

    const ChartRequest base = BaseRequest("Hours", HourLabel, v.separators);
    std::vector<WeatherChart> charts;
    charts.push_back(PrecipitationChart(v, base, "PrecipitationPerHourGraph.png"));

    charts.push_back(TemperatureChart(base, "TemperaturePerHourGraph.png", temperatureUnit, v.time,
                                      temperature, felt));

    charts.push_back(WindChart(v, base, "WindPerHourGraph.png"));
    charts.push_back(SkyChart(v, base, "SkyPerHourGraph.png"));
    return charts;
}

// The minute entries supply only an amount here, so there is a single chart, with one axis and no
// separators.
std::vector<WeatherChart> PerMinuteCharts(const weather::Data& forecast) {
    std::vector<std::int64_t> time;
    std::vector<double> precipitation;
    for (const weather::Minutely& minute : forecast.Minutely) {
        time.push_back(Nanoseconds(weather::LocalTime(minute.Dt)));
        precipitation.push_back(minute.Precipitation);
    }
    WeatherChart chart{"PrecipitationPerMinuteGraph.png", BaseRequest("Minutes", MinuteLabel, {})};
    ChartRequest& r = chart.request;
    r.title = Largest(precipitation) == 0 ? "No precipitation" : "Precipitation";
    r.primary = {"mm", FixedRange(AxisTop(1, precipitation), 0.1)};
    r.series.push_back(Series("Quantity", time, precipitation, kBlue, Fill(kBlue, 100)));
    return {std::move(chart)};
}

// Without a downloads folder the result is a relative path, which depends on the working
// directory.
std::string WeatherChartFolder(const std::string& downloads) {
    return downloads.empty() ? std::string("Kestrel") : data::JoinPath(downloads, "Kestrel");
}

std::string WeatherChartPath(const std::string& folder, std::string_view fileName) {
    // Matches the relative folder that WeatherChartFolder gives as its fallback, and yields a path
    // such as "Kestrel/SkyPerDayGraph.png".
    if (folder == "Kestrel") return folder + "/" + std::string(fileName);
    return data::JoinPath(folder, fileName);
}

// All or nothing in its result: the first chart that fails to render or save is logged and ends
// the run with an empty list. Files written before it stay on disk. An empty list of charts gives
// the same empty result, without a log entry.
std::vector<std::string> WriteWeatherCharts(const std::vector<WeatherChart>& charts,
                                            const std::string& folder, const ChartFont& font) {
    std::vector<std::string> written;
    for (const WeatherChart& chart : charts) {
        const std::string path = WeatherChartPath(folder, chart.fileName);
        auto png = RenderChartPng(chart.request, font);
        // A rendering error is turned into a failed status, so the one check below covers both
        // steps, and nothing is saved without an image.
        data::Status saved = png ? data::SaveFileAtomically(path, *png) : data::Fail(png.error());
        if (!saved) {
            data::Log(path, saved.error());
            return {};
        }
        written.push_back(path);
    }
    return written;
}

}  // namespace kestrel
