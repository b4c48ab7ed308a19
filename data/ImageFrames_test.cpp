/*
 * Runs the GIF and PNG frame counters over fixture files; each counter also gets the other format,
 * a text file and a JPEG, for which it must return 0.
 */
#include "data/ImageFrames.h"

#include <gtest/gtest.h>

#include "data/photo_fixtures_test.h"

namespace data {
namespace {

using data::testing::PhotoFixture;

TEST(ImageFrames, CountsFramesOfGifAndPng) {
    struct Case {
        const char* file;
        std::int64_t gif, png;
    };
    const Case cases[] = {
        {"STILL.GIF", 1, 0}, {"three.gif", 3, 0}, {"two.png", 0, 2},
        {"plain.png", 0, 1}, {"text.txt", 0, 0},  {"photo.jpg", 0, 0},
    };
    for (const auto& c : cases) {
        const std::string file = PhotoFixture(c.file);
        EXPECT_EQ(GifFrameCount(file), c.gif) << c.file;
        EXPECT_EQ(PngFrameCount(file), c.png) << c.file;
    }
}

TEST(ImageFrames, ACutGifCountsItsWholeFrames) {
    const std::string file = PhotoFixture("three.gif");
    // Thirteen bytes hold just the signature and the screen descriptor, so no image has begun.
    EXPECT_EQ(GifFrameCount(file.substr(0, 13)), 0);
    std::int64_t last = 0;
    for (std::size_t length = 0; length <= file.size(); ++length) {
        const std::int64_t frames = GifFrameCount(file.substr(0, length));
        // Growing the prefix byte by byte must never lower the count, wherever the cut falls.
        EXPECT_GE(frames, last);
        last = frames;
    }
    EXPECT_EQ(last, 3);
}

}  // namespace
}  // namespace data
