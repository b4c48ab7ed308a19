/*
 * Checks the conversion on buffers whose pixel values are computed from their coordinates, so the
 * expected bytes can be worked out again for any point without keeping a copy. The cases cover the
 * channel order, padded rows, one thread against several, clipping at the picture's edges, and
 * refused input.
 */
#include "pdfview/PixelConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pdfview {
namespace {

// A buffer of width x height pixels in rows of `stride` bytes, each pixel's value made from its
// place so that every pixel differs; the padding holds a byte no pixel takes.
struct MadeBuffer {
    std::vector<std::uint8_t> bytes;
    // Points into `bytes`. Moving the struct keeps it valid, as the vector hands over its storage;
    // a copy's view would still point at the original's bytes.
    BgraBuffer view;
};

std::uint32_t ValueAt(int x, int y) {
    // The unsigned factors make both products wrap at 32 bits, which is well defined, so filling
    // and checking get the same value.
    return static_cast<std::uint32_t>(x * 2654435761u) ^ static_cast<std::uint32_t>(y * 40503u);
}

MadeBuffer MakeBuffer(int width, int height, int stride) {
    MadeBuffer made;
    made.bytes.assign(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = ValueAt(x, y);
            std::memcpy(made.bytes.data() + static_cast<std::size_t>(y) * stride + x * 4, &value,
                        4);
        }
    }
    made.view = {made.bytes.data(), width, height, stride};
    return made;
}

// The RGBA bytes a BGRA value becomes.
std::vector<std::uint8_t> Rgba(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 24)};
}

std::vector<std::uint8_t> PixelOf(const data::PixelImage& picture, int x, int y) {
    const auto* p = picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
    return {p, p + 4};
}

TEST(PixelConversion, ChannelsMoveToRedGreenBlueAlpha) {
    // The cases with a single colour set tell a swapped channel from a lost one; 0xFF102030 has
    // four different bytes and so fixes the whole order.
    const struct {
        std::uint32_t bgra;
        std::vector<std::uint8_t> rgba;
    } cases[] = {
        {0xFFFFFFFF, {255, 255, 255, 255}}, {0xFF102030, {0x10, 0x20, 0x30, 0xFF}},
        {0x00000000, {0, 0, 0, 0}},         {0x80FF0000, {0xFF, 0, 0, 0x80}},
        {0x0000FF00, {0, 0xFF, 0, 0}},      {0x000000FF, {0, 0, 0xFF, 0}},
    };
    for (const auto& c : cases) {
        std::uint32_t value = c.bgra;
        auto picture = BufferAsRGBA({&value, 1, 1, 4});
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixels, c.rgba) << std::hex << c.bgra;
    }
}

TEST(PixelConversion, PaddedRowsOfAnySizeConvertAlikeOnAnyNumberOfWorkers) {
    const struct {
        int width, height, stride;
    } sizes[] = {{1, 1, 4}, {3, 2, 16}, {700, 500, 700 * 4 + 12}, {2100, 2000, 2100 * 4 + 4}};
    for (const auto& size : sizes) {
        const MadeBuffer made = MakeBuffer(size.width, size.height, size.stride);
        auto alone = BufferAsRGBA(made.view, 1);
        auto shared = BufferAsRGBA(made.view);
        ASSERT_TRUE(alone && shared);
        EXPECT_EQ(alone->width, size.width);
        EXPECT_EQ(alone->height, size.height);
        EXPECT_EQ(alone->pixels, shared->pixels) << size.width;
        for (int y : {0, size.height / 2, size.height - 1})
            for (int x : {0, size.width / 3, size.width - 1})
                EXPECT_EQ(PixelOf(*shared, x, y), Rgba(ValueAt(x, y))) << x << "," << y;
    }
}

TEST(PixelConversion, AddingDrawsAtItsPlaceAndLeavesOutWhatLiesOutside) {
    const MadeBuffer made = MakeBuffer(4, 3, 20);
    // In order: the corner, flush with the far edges (6 + 4 and 7 + 3 are both 10), cut at the
    // left and top, cut at the right and bottom, and twice wholly outside. At 0,-3 the last row
    // ends just above the picture.
    const struct { int left, top; } places[] = {{0, 0}, {6, 7}, {-2, -1}, {8, 8}, {20, 0}, {0, -3}};
    for (const auto& place : places) {
        // The background byte 7 shows that pixels outside the buffer keep what they had.
        data::PixelImage picture{10, 10, std::vector<std::uint8_t>(400, 7)};
        ASSERT_TRUE(BufferAddRGBA(picture, place.left, place.top, made.view));
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const int bx = x - place.left, by = y - place.top;
                const bool inside = bx >= 0 && by >= 0 && bx < 4 && by < 3;
                EXPECT_EQ(PixelOf(picture, x, y),
                          inside ? Rgba(ValueAt(bx, by)) : std::vector<std::uint8_t>(4, 7))
                    << place.left << "," << place.top << " at " << x << "," << y;
            }
        }
    }
}

TEST(PixelConversion, BuffersThatDoNotHoldAreRefused) {
    std::uint32_t pixel = 0;
    // No pixels, a zero width, a negative height, and a stride of 4 where two pixels need 8.
    const BgraBuffer bad[] = {
        {nullptr, 1, 1, 4},
        {&pixel, 0, 1, 4},
        {&pixel, 1, -1, 4},
        {&pixel, 2, 1, 4},
    };
    for (const BgraBuffer& buffer : bad) {
        EXPECT_FALSE(BufferAsRGBA(buffer));
        data::PixelImage picture{1, 1, std::vector<std::uint8_t>(4)};
        EXPECT_FALSE(BufferAddRGBA(picture, 0, 0, buffer));
    }
    // The buffer is valid here, so the refusal comes from the picture: 5 x 5 pixels call for 100
    // bytes and it has none.
    data::PixelImage hollow{5, 5, {}};
    EXPECT_FALSE(BufferAddRGBA(hollow, 0, 0, {&pixel, 1, 1, 4}));
}

}  // namespace
}  // namespace pdfview
