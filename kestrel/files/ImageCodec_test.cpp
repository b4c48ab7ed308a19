/*
 * Checks the image codec from end to end with real files: pictures of one colour are saved into a
 * temporary folder, read back and compared by size, rough colour and detected format. Fixture
 * photos cover what the encoder can't produce here, such as a stored orientation, a text file in
 * place of a picture and a missing file. The later tests run the resizing rules and the in-place
 * conforming of a file, where the returned path, the status and the bytes left on disk have to
 * agree.
 */
#include "kestrel/files/ImageCodec.h"

#include <gtest/gtest.h>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/photo_fixtures_test.h"

namespace kestrel {
namespace {

using data::testing::PhotoFixture;
using data::testing::PhotoFixturePath;

// A w x h image, every pixel of one colour (blue, green, red, alpha).
data::PixelImage Filled(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    // The buffer starts empty and grows by four bytes a pixel, so a 20 x 10 picture ends with 800
    // bytes, the count the encoder insists on.
    data::PixelImage image{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        image.pixels.insert(image.pixels.end(), {b, g, r, 255});
    return image;
}

// A failed read comes back as an empty string instead of an error, which keeps the before and
// after comparisons to one line.
std::string Bytes(const std::string& path) {
    auto bytes = data::ReadWholeFile(path, 1 << 26);
    return bytes ? *bytes : std::string();
}

TEST(ImageCodec, EachFormatRoundTripsThroughItsFile) {
    data::testing_support::TempFolder temp;
    const data::PixelImage image = Filled(20, 10, 0, 0, 200);
    // The extension alone picks the encoder; "a.JPEG" covers both the longer spelling and capital
    // letters.
    for (const char* name : {"a.png", "a.bmp", "a.gif", "a.jpg", "a.JPEG"}) {
        const std::string path = temp / name;
        ASSERT_TRUE(SaveImageToFile(path, image)) << name;
        auto back = LoadImageFromFile(path);
        ASSERT_TRUE(back) << name << ": " << back.error().Message();
        EXPECT_EQ(back->width, 20) << name;
        EXPECT_EQ(back->height, 10) << name;
        // Red stays red, whatever the format's loss.
        EXPECT_GT(back->pixels[2], 150) << name;
        // Index 0 is the blue of the first pixel and index 2 its red. The bounds lie well away
        // from the 0 and 200 that were written, leaving room for JPEG rounding and the GIF
        // palette.
        EXPECT_LT(back->pixels[0], 60) << name;
    }
    // The names come from the container found in the bytes, hence "jpeg" for a file called a.jpg.
    EXPECT_EQ(IsValidImageFile(temp / "a.png"), std::pair(true, std::string("png")));
    EXPECT_EQ(IsValidImageFile(temp / "a.jpg"), std::pair(true, std::string("jpeg")));
    EXPECT_EQ(IsValidImageFile(temp / "a.gif"), std::pair(true, std::string("gif")));
}

TEST(ImageCodec, AnUnknownFormatIsRefusedAndNothingIsWritten) {
    data::testing_support::TempFolder temp;
    const std::string path = temp / "x.tiff";
    auto status = SaveImageToFile(path, Filled(4, 4, 0, 0, 0));
    ASSERT_FALSE(status);
    // The refusal comes from choosing the encoder by the path, before anything is encoded or a
    // file is opened.
    EXPECT_EQ(status.error().Message(), "image format tiff");
    EXPECT_FALSE(data::FileExists(path));
}

TEST(ImageCodec, APhotoStoredOnItsSideComesBackUpright) {
    // second.jpg is 40 x 30 pixels with the invalid orientation 9, which leaves it as stored;
    // the same photo with orientation 6 (turned a quarter) shows 30 x 40.
    std::string photo = PhotoFixture("second.jpg");
    auto stored = DecodeImage(photo);
    ASSERT_TRUE(stored) << stored.error().Message();
    EXPECT_EQ(stored->width, 40);
    EXPECT_EQ(stored->height, 30);
    // The Exif entry in big-endian order: tag 0x0112 (orientation), type 3 (a 16-bit number),
    // count 1, value 9. The length is given because the bytes contain zeros, at which a plain C
    // string would end.
    const std::string orientation9("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x09", 10);
    const auto at = photo.find(orientation9);
    ASSERT_NE(at, std::string::npos);
    // Offset 9 is the low byte of the value. Changing it in place from 9 to 6 keeps the length, so
    // the offsets elsewhere in the file still hold.
    photo[at + 9] = 6;
    auto upright = DecodeImage(photo);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width, 30);
    EXPECT_EQ(upright->height, 40);
    auto plain = LoadImageFromFile(PhotoFixturePath("photo.jpg"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 64);
    EXPECT_EQ(plain->height, 48);
}

TEST(ImageCodec, WhatIsNoImageGivesTheDecodersError) {
    EXPECT_FALSE(LoadImageFromFile(PhotoFixturePath("text.txt")));
    EXPECT_FALSE(LoadImageFromFile(PhotoFixturePath("missing.png")));
    EXPECT_EQ(IsValidImageFile(PhotoFixturePath("text.txt")), std::pair(false, std::string()));
}

TEST(ImageCodec, TheStoredSizeIsReadWithoutDecoding) {
    auto size = ImageFileSize(PhotoFixturePath("second.jpg"));
    ASSERT_TRUE(size) << size.error().Message();
    EXPECT_EQ(*size, (data::PixelSize{40, 30}));
    data::testing_support::TempFolder temp;
    ASSERT_TRUE(SaveImageToFile(temp / "wide.png", Filled(7, 3, 0, 0, 0)));
    // On a failure value_or supplies a default size, so the comparison fails as an ordinary
    // expectation.
    EXPECT_EQ(ImageFileSize(temp / "wide.png").value_or(data::PixelSize{}),
              (data::PixelSize{7, 3}));
    EXPECT_FALSE(ImageFileSize(PhotoFixturePath("text.txt")));
    EXPECT_FALSE(ImageFileSize(PhotoFixturePath("missing.png")));
    // This file exists and can be read, so the refusal comes from its having no bytes, unlike the
    // missing file above.
    temp.Write("empty.png", "");
    EXPECT_FALSE(ImageFileSize(temp / "empty.png"));
}

TEST(ImageCodec, ResizeImageFitsIntoTheBoxWithinItsLimits) {
    const data::PixelImage image = Filled(100, 50, 10, 20, 30);
    // The box would allow ten times the size, but growth stops at four times: 100 x 50 becomes 400
    // x 200.
    const data::PixelImage grown = ResizeImage(image, {1000, 1000}, true, true);
    EXPECT_EQ(grown.width, 400);
    EXPECT_EQ(grown.height, 200);
    // Filling this box would enlarge the picture by only 5 percent, and it is left at its size.
    const data::PixelImage same = ResizeImage(image, {105, 105}, true, true);
    EXPECT_EQ(same.width, 100);
    EXPECT_EQ(ResizeImage(image, {1000, 1000}, true, false).width, 100);
    EXPECT_EQ(ResizeImage(image, {50, 50}, true, false).width, 50);
}

TEST(ImageCodec, ConformImageShrinksAFileInPlace) {
    data::testing_support::TempFolder temp;
    const std::string path = temp / "big.png";
    ASSERT_TRUE(SaveImageToFile(path, Filled(640, 480, 0, 200, 0)));
    // 640 x 480 into 320 x 240 is exactly half. The empty format keeps the file's own, so the path
    // stays the same.
    ConformResult result = ConformImage(path, {320, 240}, 1 << 20, "");
    ASSERT_TRUE(result.status) << result.status.error().Message();
    EXPECT_EQ(result.path, path);
    auto image = LoadImageFromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 240);
}

TEST(ImageCodec, ConformImageIntoAnotherFormatDeletesTheOldFileAfterTheNewOne) {
    data::testing_support::TempFolder temp;
    const std::string path = temp / "big.png";
    ASSERT_TRUE(SaveImageToFile(path, Filled(64, 64, 0, 0, 255)));
    // The new extension makes big.jpg a second file, which is why the old one has to be deleted
    // separately.
    ConformResult result = ConformImage(path, {32, 32}, 1 << 20, "jpg");
    ASSERT_TRUE(result.status) << result.status.error().Message();
    EXPECT_EQ(result.path, temp / "big.jpg");
    EXPECT_FALSE(data::FileExists(path));
    EXPECT_EQ(IsValidImageFile(result.path).second, "jpeg");
}

TEST(ImageCodec, ConformImageLeavesASmallImageAlone) {
    data::testing_support::TempFolder temp;
    const std::string path = temp / "small.png";
    ASSERT_TRUE(SaveImageToFile(path, Filled(10, 10, 1, 2, 3)));
    const std::string before = Bytes(path);
    // The picture is within both the box and the byte limit, so the asked format "gif" alone is no
    // reason to rewrite it.
    ConformResult result = ConformImage(path, {320, 240}, 1 << 20, "gif");
    EXPECT_TRUE(result.status);
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(Bytes(path), before);
}

// Regression: the original was emptied before the new image was encoded, so a failed encode
// lost it. Now the new image goes through a temporary file: a failure leaves the original byte for
// byte. A target format no encoder writes makes the encode fail.
TEST(ImageCodec, AFailedConformLeavesTheOriginalByteForByte) {
    data::testing_support::TempFolder temp;
    const std::string path = temp / "big.png";
    ASSERT_TRUE(SaveImageToFile(path, Filled(64, 64, 9, 9, 9)));
    const std::string before = Bytes(path);
    // 64 x 64 exceeds the 8 x 8 box, so a write is really attempted and fails on the format.
    ConformResult result = ConformImage(path, {8, 8}, 1 << 20, "tiff");
    EXPECT_FALSE(result.status);
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(data::FileExists(temp / "big.tiff"));
}

TEST(ImageCodec, ConformOfNoImageGivesTheDecodersErrorAndTheSamePath) {
    // Decoding fails before the limits are looked at, so the tiny box and the limit of one byte
    // play no part.
    ConformResult result = ConformImage(PhotoFixturePath("text.txt"), {1, 1}, 1, "");
    EXPECT_FALSE(result.status);
    EXPECT_EQ(result.path, PhotoFixturePath("text.txt"));
}

}  // namespace
}  // namespace kestrel
