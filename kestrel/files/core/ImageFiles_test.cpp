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
    ASSERT_FALSE(tiff);
    EXPECT_EQ(tiff.error().Message(), "image format tiff");
}

TEST(ImageFiles, PageCounts) {
    struct Case {
        const char* file;
        std::int64_t count;
    };
    const Case cases[] = {
        {"STILL.GIF", 1}, {"three.gif", 3}, {"two.png", 2},     {"plain.png", 1},
        {"text.txt", 0},  {"photo.jpg", 0}, {"missing.gif", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePageCount(PhotoFixturePath(c.file)), c.count) << c.file;
    EXPECT_EQ(GifPageCount(PhotoFixturePath("two.png")), 0);
    EXPECT_EQ(PngPageCount(PhotoFixturePath("three.gif")), 0);
}

TEST(ImageFiles, IsValidImage) {
    EXPECT_EQ(IsValidImage(PhotoFixture("photo.jpg")), std::pair(true, std::string("jpg")));
    EXPECT_EQ(IsValidImage("not an image"), std::pair(false, std::string()));
}

}  // namespace
}  // namespace kestrel
