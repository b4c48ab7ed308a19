#include "kestrel/weather/core/ChartCanvas.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

constexpr ChartColour kWhite{255, 255, 255};
constexpr ChartColour kBlack{0, 0, 0};

int Red(const ChartCanvas& canvas, int x, int y) {
    return canvas.Image().pixels[(std::size_t(y) * canvas.Width() + x) * 4];
}

TEST(ChartCanvas, LinesDashesAndFills) {
    ChartCanvas canvas(40, 30, kWhite);
    // A line of width 2 along y = 10 covers the rows above and below it fully, no more.
    const ChartPoint line[] = {{0, 10}, {40, 10}};
    canvas.Polyline(line, 2, kBlack);
    EXPECT_EQ(Red(canvas, 20, 9), 0);
    EXPECT_EQ(Red(canvas, 20, 10), 0);
    EXPECT_EQ(Red(canvas, 20, 8), 255);
    EXPECT_EQ(Red(canvas, 20, 11), 255);

    // Dashes of 5 on and 5 off run on across the corner of a polyline.
    const ChartPoint dashed[] = {{0, 20.5}, {12, 20.5}, {30, 20.5}};
    const double pattern[] = {5, 5};
    canvas.Polyline(dashed, 1, kBlack, pattern);
    std::string row;
    for (int x = 0; x < 30; ++x)
        row += Red(canvas, x, 20) < 128 ? '#' : '.';
    EXPECT_EQ(row, "#####.....#####.....#####.....");

    // A fill at alpha 100 over white, under a level line at y = 25.
    const ChartPoint level[] = {{0, 25}, {40, 25}};
    canvas.FillUnder(level, 30, ChartColour{0, 116, 217, 100});
    const std::uint8_t* p = &canvas.Image().pixels[(std::size_t(27) * 40 + 5) * 4];
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{155, 200, 240}));
    EXPECT_EQ(Red(canvas, 5, 24), 255);
}

}  // namespace
}  // namespace kestrel
