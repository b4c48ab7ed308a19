/*
 * Checks the image helpers, with fixture files for formats and frame counts and with small made-up
 * values for shrinking and turning. In the turning test NumberedImage marks each pixel with its
 * index and Numbers reads the marks back, so a turn shows as a plain order of numbers.
 */
#include "kestrel/files/core/ImageFiles.h"

#include <gtest/gtest.h>

#include "data/photo_fixtures_test.h"

namespace kestrel {
namespace {

using data::testing::PhotoFixture;
using data::testing::PhotoFixturePath;

TEST(ImageFiles, EncoderByExtension) {
    EXPECT_EQ(ImageEncoderFor("C:\\x.JPG"), ImageEncoder::Jpeg);
    EXPECT_EQ(ImageEncoderFor("x.jpeg"), ImageEncoder::Jpeg);
    EXPECT_EQ(ImageEncoderFor("x.png"), ImageEncoder::Png);
    EXPECT_EQ(ImageEncoderFor("x.bmp"), ImageEncoder::Bmp);
    EXPECT_EQ(ImageEncoderFor("x.gif"), ImageEncoder::Gif);
    auto tiff = ImageEncoderFor("x.tiff");
    // Stops the test if no error came back, since the next line reads the error.
    ASSERT_FALSE(tiff);
    EXPECT_EQ(tiff.error().Message(), "image format tiff");
}

TEST(ImageFiles, PageCounts) {
    struct Case {
        const char* file;
        std::int64_t count;
    };
    // STILL.GIF covers both an upper-case ending and a still that counts 1. The zeros have two
    // causes: text.txt and photo.jpg fail by their endings, missing.gif because there is nothing
    // to read.
    const Case cases[] = {
        {"STILL.GIF", 1}, {"three.gif", 3}, {"two.png", 2},     {"plain.png", 1},
        {"text.txt", 0},  {"photo.jpg", 0}, {"missing.gif", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePageCount(PhotoFixturePath(c.file)), c.count) << c.file;
    // Each counter turns down the other's file by its ending although the file has several frames.
    // FilePageCount depends on this when it asks one after the other.
    EXPECT_EQ(GifPageCount(PhotoFixturePath("two.png")), 0);
    EXPECT_EQ(PngPageCount(PhotoFixturePath("three.gif")), 0);
}

TEST(ImageFiles, IsValidImage) {
    EXPECT_EQ(IsValidImage(PhotoFixture("photo.jpg")), std::pair(true, std::string("jpg")));
    EXPECT_EQ(IsValidImage("not an image"), std::pair(false, std::string()));
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST(ImageFiles, PlanConformImage) {
    struct Case {
        const char* path;
        std::int64_t bytes;
        data::PixelSize image;
        const char* format;
        ConformPlan plan;
    };
    // Together with the byte limit of 20000 passed below, this box lets the rows exceed no limit,
    // the pixels alone, the bytes alone, or both.
    const data::PixelSize box{320, 240};
    const Case cases[] = {
        // Small enough: nothing is written, whatever the format.
        {"C:\\w\\a.jpg", 1000, {100, 100}, "png", {false, "C:\\w\\a.jpg", std::nullopt, false}},
        // Too many pixels: shrunk in place.
        {"C:\\w\\a.jpg",
         1000,
         {640, 240},
         "",
         {true, "C:\\w\\a.jpg", data::PixelSize{320, 120}, false}},
        // Too many bytes but within the box: the image would not change, so nothing is written.
        {"C:\\w\\a.jpg", 50000, {100, 100}, "", {false, "C:\\w\\a.jpg", std::nullopt, false}},
        // Another format: a new file beside the old, which goes afterwards.
        {"C:\\w\\a.JPG", 50000, {100, 100}, "png", {true, "C:\\w\\a.png", std::nullopt, true}},
        {"C:\\w\\a.jpg",
         50000,
         {640, 480},
         "jpg",
         {true, "C:\\w\\a.jpg", data::PixelSize{320, 240}, false}},
    };
    // The format is printed with the path because several rows share the same path.
    for (const auto& c : cases)
        EXPECT_EQ(PlanConformImage(c.path, c.bytes, c.image, box, 20000, c.format), c.plan)
            << c.path << " " << c.format;
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// A 3 x 2 image whose pixels hold their own index in the first byte.
data::PixelImage NumberedImage() {
    // Two rows of three pixels at four bytes each. The vector starts as zeros, so the bytes after
    // each pixel's first stay 0.
    data::PixelImage image{3, 2, std::vector<std::uint8_t>(3 * 2 * 4)};
    for (int i = 0; i < 6; ++i)
        image.pixels[i * 4] = static_cast<std::uint8_t>(i);
    return image;
}

// Takes the first byte of every four, so the result lists the pixels row by row; the other three
// bytes are not compared.
std::vector<int> Numbers(const data::PixelImage& image) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        numbers.push_back(image.pixels[i]);
    return numbers;
}

// Codes 0 and 9 lie just outside the valid range and must leave the image as stored, like code 1.
TEST(ImageFiles, OrientImageTurnsEachCodeUpright) {
    // Stored rows: 0 1 2 / 3 4 5.
    struct Case {
        int orientation, width;
        std::vector<int> numbers;
    };
    // The numbers read the result row by row. Code 8 has width 2 and so the rows 2 5 / 1 4 / 0 3:
    // the stored right column has become the top row.
    const Case cases[] = {
        {0, 3, {0, 1, 2, 3, 4, 5}}, {1, 3, {0, 1, 2, 3, 4, 5}}, {2, 3, {2, 1, 0, 5, 4, 3}},
        {3, 3, {5, 4, 3, 2, 1, 0}}, {4, 3, {3, 4, 5, 0, 1, 2}}, {5, 2, {0, 3, 1, 4, 2, 5}},
        {6, 2, {3, 0, 4, 1, 5, 2}}, {7, 2, {5, 2, 4, 1, 3, 0}}, {8, 2, {2, 5, 1, 4, 0, 3}},
        {9, 3, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        const data::PixelImage out = OrientImage(NumberedImage(), c.orientation);
        EXPECT_EQ(out.width, c.width) << c.orientation;
        // With the width already checked, a product of 6 settles the height as well.
        EXPECT_EQ(out.width * out.height, 6) << c.orientation;
        EXPECT_EQ(Numbers(out), c.numbers) << c.orientation;
    }
}

}  // namespace
}  // namespace kestrel
