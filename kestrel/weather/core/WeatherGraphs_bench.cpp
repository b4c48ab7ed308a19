// The weather dialog's costs on opening: reading the forecast reply beside a bare JSON parse of
// the same bytes, the nine charts rendered and written, and the PNG encoder beside libpng's on the
// same pixels (time, and bytes as the "bytes" counter).

#include <benchmark/benchmark.h>
#include <png.h>

#include <nlohmann/json.hpp>

#include "data/DirTestFolder.h"
#include "data/PngImage.h"
#include "kestrel/weather/core/ChartRender.h"
#include "kestrel/weather/core/WeatherGraphs.h"
#include "weather/Decode.h"
#include "weather/TestData.h"

namespace {

using namespace kestrel;

// The static keeps the recorded text after the first call, so the benchmarks that parse it work on
// the same bytes without fetching them again.
const std::string& Reply() {
    static const std::string reply = weather::RecordedForecast();
    return reply;
}

// Decoded on the first call and kept, so the chart benchmarks measure building, drawing and
// writing rather than decoding over and over.
const weather::Data& Forecast() {
    static const weather::Data forecast = [] {
        weather::Data data;
        (void)weather::DecodeForecast(Reply(), data);
        return data;
    }();
    return forecast;
}

// The static shared pointer owns the font for the rest of the run, which is what lets this hand
// out a plain reference.
const ChartFont& Font() {
    static const std::shared_ptr<ChartFont> font = *ChartFont::Load(KESTREL_CHART_FONT);
    return *font;
}

void BM_DecodeForecast(benchmark::State& state) {
    for (auto _ : state) {
        // A new record for each pass, so no decode starts from fields an earlier one filled;
        // making and freeing the record is part of the time.
        weather::Data data;
        benchmark::DoNotOptimize(weather::DecodeForecast(Reply(), data));
    }
}
BENCHMARK(BM_DecodeForecast)->Unit(benchmark::kMicrosecond);

// The parsed tree is a temporary that dies within the pass, so freeing it counts in the time, as
// freeing the record does in BM_DecodeForecast.
void BM_BareJsonParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(Reply()));
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMicrosecond);

void BM_NineChartsWritten(benchmark::State& state) {
    // Made before the timed loop, so neither creating nor removing the folder is measured.
    const data::testing_support::TempFolder folder;
    for (auto _ : state) {
        // One chart per minute, four per hour and four per day make 9. A period that fails adds 0,
        // so a single failed hourly chart brings the sum down to 5.
        std::size_t written = 0;
        written += WriteWeatherCharts(PerMinuteCharts(Forecast()), folder.text, Font()).size();
        written += WriteWeatherCharts(PerHourCharts(Forecast(), "°C"), folder.text, Font()).size();
        written += WriteWeatherCharts(PerDayCharts(Forecast(), "°C"), folder.text, Font()).size();
        if (written != 9) state.SkipWithError("a chart failed");
    }
}
BENCHMARK(BM_NineChartsWritten)->Unit(benchmark::kMillisecond);

// Both encoder benchmarks share this picture, so their times and sizes can be compared. Index 1 is
// the daily temperature chart, the one with four curves.
const data::PixelImage& ChartPixels() {
    static const data::PixelImage image =
        RenderChart(PerDayCharts(Forecast(), "°C")[1].request, Font())->image;
    return image;
}

void BM_EncodePng(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = data::EncodePng(ChartPixels())->size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMicrosecond);

// libpng with its defaults: every filter tried a row, zlib's default level, alpha stripped.
std::string LibPng(const data::PixelImage& image) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Sends the encoded bytes to `out` in memory, reached through the io pointer, so no disk time
    // enters the comparison.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep bytes, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(bytes), length);
        },
        nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows(image.height);
    // The rows point into the image itself, nothing is copied. At a width of 800, row 2 starts at
    // byte 2 * 800 * 4 = 6400.
    for (int y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data() + std::size_t(y) * image.width * 4);
    png_set_rows(png, info, rows.data());
    // Writes header, rows and end in one call from what `info` holds, so the header and row
    // pointers must be set before it. The pixels have four bytes while the header declares RGB;
    // the strip flag drops the fourth.
    png_write_png(png, info, PNG_TRANSFORM_STRIP_FILLER_AFTER, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BM_LibPng(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = LibPng(ChartPixels()).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LibPng)->Unit(benchmark::kMicrosecond);

}  // namespace
