// Figures of the drawing layer under Wine, where Google Benchmark does not run: disabled tests, run
// with --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Bench*'.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/png_fixtures_test.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/testing_test.h"

namespace gui {
namespace {

using GraphicsBench = testing::GraphicsTest;
using Clock = std::chrono::steady_clock;

// A 64×64 RGBA PNG of a colour gradient.
std::string SmallPng() {
    return data::testing::RgbaPng(64, 64, [](int x, int y) {
        return std::string{static_cast<char>(x * 4), static_cast<char>(y * 4), '\x80', '\xFF'};
    });
}

using testing::Milliseconds;

TEST_F(GraphicsBench, DISABLED_BenchDecode1000SmallPngsOneSessionAgainstOnePerImage) {
    const std::string path = testing::TempFolder() + "\\bench-64.png";
    {
        std::ofstream out(path, std::ios::binary);
        out << SmallPng();
    }
    constexpr int kImages = 1000;
    // One session per image: started and ended around each decode, as before.
    auto start = Clock::now();
    for (int i = 0; i < kImages; ++i) {
        auto session = GdiplusSession::Start();
        ASSERT_OK(session);
        auto bitmap = detail::DecodeImageFile(path);
        ASSERT_OK(bitmap);
    }
    double perImage = Milliseconds(Clock::now() - start);
    // The program's one session.
    start = Clock::now();
    for (int i = 0; i < kImages; ++i) {
        auto bitmap = NewBitmapFromFile(path);
        ASSERT_OK(bitmap);
        ASSERT_EQ((*bitmap)->Size(), (gui::Size{64, 64}));
    }
    double shared = Milliseconds(Clock::now() - start);
    std::printf(
        "decode %d PNG images of 64x64: one session %.1f ms, one session per image %.1f ms\n",
        kImages, shared, perImage);
}

// Start-up decodes the program's 58 small icons (16×16 RGBA PNG files of scripts/make-icons).
TEST_F(GraphicsBench, DISABLED_BenchDecode58IconsGdiplusAgainstPngReader) {
    constexpr int kIcons = 58;
    std::vector<std::string> paths;
    for (int i = 0; i < kIcons; ++i) {
        paths.push_back(testing::TempFolder() + "\\bench-icon-" + std::to_string(i) + ".png");
        std::ofstream out(paths.back(), std::ios::binary | std::ios::trunc);
        out << data::testing::RgbaPng(16, 16, [i](int x, int y) {
            const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
            const bool glyph = x >= 5 && x < 10 && y >= 4 && y < 11 && (x + y + i) % 3 == 0;
            if (corner) return std::string(4, '\0');
            if (glyph) return std::string(4, '\xFF');
            return std::string{static_cast<char>(i * 4), static_cast<char>(120), '\x40', '\xFF'};
        });
    }
    // The first round is what start-up pays (GDI+ loads its codecs then), the later ones run warm;
    // the two ways take turns at going first.
    ASSERT_OK(GdiplusSession::ForProgram());
    const auto timed = [&](auto decode) {
        const auto start = Clock::now();
        for (const auto& path : paths)
            EXPECT_OK(decode(path));
        return Milliseconds(Clock::now() - start);
    };
    constexpr int kRounds = 9;
    std::vector<double> gdiplus, reader;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) gdiplus.push_back(timed(detail::DecodeImageFile));
        reader.push_back(timed(detail::DecodePngFile));
        if (round % 2 == 1) gdiplus.push_back(timed(detail::DecodeImageFile));
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin() + 1, times.end());
        return times[times.size() / 2 + 1];
    };
    std::printf(
        "decode %d icons of 16x16: GDI+ %.1f ms first, %.1f ms median of %d later rounds; PNG "
        "reader %.1f ms first, %.1f ms median\n",
        kIcons, gdiplus[0], median(gdiplus), kRounds - 1, reader[0], median(reader));
}

}  // namespace
}  // namespace gui
