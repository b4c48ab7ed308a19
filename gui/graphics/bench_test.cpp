// Figures of the drawing layer under Wine, where Google Benchmark does not run: disabled tests, run
// with --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Bench*'.

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gui/graphics/bitmap.h"
#include "gui/graphics/testing_test.h"

namespace gui {
namespace {

using GraphicsBench = testing::GraphicsTest;
using Clock = std::chrono::steady_clock;

void PutBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBig32(out, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A 64×64 RGBA PNG of a colour gradient.
std::string SmallPng() {
    const int size = 64;
    std::string rows;
    for (int y = 0; y < size; ++y) {
        rows += '\0';  // no filter
        for (int x = 0; x < size; ++x)
            rows += {static_cast<char>(x * 4), static_cast<char>(y * 4), '\x80', '\xFF'};
    }
    uLongf packedSize = compressBound(rows.size());
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 6);
    packed.resize(packedSize);
    std::string header;
    PutBig32(header, size);
    PutBig32(header, size);
    header += {'\x08', '\x06', '\0', '\0', '\0'};  // 8 bits, RGBA, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    return png;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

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

}  // namespace
}  // namespace gui
