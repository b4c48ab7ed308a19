/*
 * Checks the photo readers in two ways: against fixture photos with known contents, and against
 * small TIFF structures assembled byte by byte in the test. The fixture tests go through
 * DecodeExif and ReadImageHeader, which pick the container themselves, while the hand-built ones
 * call DecodeTiffExif directly. TiffBuilder only appends, so offsets written into entries have to
 * be worked out beforehand from the sizes of what is appended. The tests share no state beyond the
 * fixture files.
 */
#include "data/Exif.h"

#include <gtest/gtest.h>

#include <string>

#include "data/photo_fixtures_test.h"

namespace data {
namespace {

using data::testing::PhotoFixture;

// A little-endian TIFF structure built by hand: header, then directories laid out by the test.
struct TiffBuilder {
    // The length is passed because the literal holds a NUL, at which a plain conversion from a C
    // string would stop after three bytes.
    std::string bytes = std::string("II*\0", 4);
    void U16(std::uint16_t v) { bytes += char(v & 0xFF), bytes += char(v >> 8); }
    void U32(std::uint32_t v) { U16(std::uint16_t(v & 0xFFFF)), U16(std::uint16_t(v >> 16)); }
    // Appends one directory entry of 2 + 2 + 4 + 4 = 12 bytes, the size the offset sums in the
    // tests rely on. Values of up to four bytes sit in the last field itself. A Short passed as 3
    // becomes 03 00 00 00, and a little-endian reader finds it in the first two bytes.
    void Entry(std::uint16_t id, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        U16(id), U16(type), U32(count), U32(value);
    }
};

// Compares tags from the main, EXIF and GPS directories with the known contents of the fixture,
// both as numbers and as text.
TEST(Exif, ReadsTheCameraTagsOfAJpeg) {
    auto exif = DecodeExif(PhotoFixture("photo.jpg"));
    ASSERT_TRUE(exif) << exif.error().Text();
    EXPECT_EQ(exif->Text("Make"), "Kestrel");
    EXPECT_EQ(exif->Text("Model"), "Test  Camera");
    EXPECT_EQ(exif->Int("ISOSpeedRatings"), 200);
    EXPECT_DOUBLE_EQ(exif->Real("ExposureTime"), 1.0 / 125);
    EXPECT_DOUBLE_EQ(exif->Real("FNumber"), 2.8);
    EXPECT_DOUBLE_EQ(exif->Real("FocalLength"), 4.5);
    EXPECT_EQ(exif->Int("Orientation"), 1);
    EXPECT_DOUBLE_EQ(exif->Real("DigitalZoomRatio"), 1);
    EXPECT_EQ(exif->Int("PixelXDimension"), 64);
    EXPECT_EQ(exif->Int("PixelYDimension"), 48);
    EXPECT_EQ(exif->Int("ResolutionUnit"), 2);
    EXPECT_EQ(exif->Int("LightSource"), 10);
    EXPECT_EQ(exif->Int("Flash"), 16);
    auto position = exif->LatLong();
    ASSERT_TRUE(position);
    // 50/1, 51/1, 0/1 are degrees, minutes and seconds: 50 + 51/60 = 50.85. The tolerance allows
    // for rounding in that sum.
    EXPECT_NEAR(position->first, 50.85, 1e-9);
    EXPECT_NEAR(position->second, 4.35, 1e-9);
    auto taken = exif->Taken();
    ASSERT_TRUE(taken);
    const CivilTime civil = taken->Civil();
    EXPECT_EQ(
        std::tuple(civil.year, civil.month, civil.day, civil.hour, civil.minute, civil.second),
        std::tuple(2024, 1, 31, 12, 30, 0));
    // The pointer from Find is used unchecked, which is fine only while the tag exists in the
    // fixture. The text keeps the stored fraction, where Real gives the quotient.
    EXPECT_EQ(exif->Find("ExposureTime")->Text(), "1/125");
    EXPECT_EQ(exif->Find("ExifVersion")->Text(), "0232");
    EXPECT_EQ(exif->Find("GPSLatitude")->Text(), "50/1,51/1,0/1");
    EXPECT_EQ(exif->Find("ExifIFDPointer"), nullptr);  // the links are structure, not tags
}

// The south and west references have to turn both coordinates negative. The photo has no readable
// date, so Taken must give none while the other tags still read.
TEST(Exif, ReadsBigEndianDataWithSouthWestPosition) {
    auto exif = DecodeExif(PhotoFixture("second.jpg"));
    ASSERT_TRUE(exif) << exif.error().Text();
    EXPECT_DOUBLE_EQ(exif->Real("ExposureTime"), 1.0 / 3);
    EXPECT_EQ(exif->Int("FocalLengthIn35mmFilm"), 28);
    EXPECT_EQ(exif->Int("Orientation"), 9);
    EXPECT_EQ(exif->Int("ResolutionUnit"), 3);
    EXPECT_FALSE(exif->Taken());
    auto position = exif->LatLong();
    ASSERT_TRUE(position);
    EXPECT_NEAR(position->first, -33.5, 1e-9);
    EXPECT_NEAR(position->second, -70.25, 1e-9);
}

// The same entry point must find the TIFF structure inside a PNG and in a file that is itself a
// TIFF.
TEST(Exif, ReadsPngAndTiffContainers) {
    auto png = DecodeExif(PhotoFixture("exif.png"));
    ASSERT_TRUE(png) << png.error().Text();
    EXPECT_EQ(png->Text("Model"), "PNG Camera");
    EXPECT_EQ(png->Int("ISOSpeedRatings"), 100);

    auto tiff = DecodeExif(PhotoFixture("photo.tif"));
    ASSERT_TRUE(tiff) << tiff.error().Text();
    EXPECT_EQ(tiff->Text("Make"), "Raw Maker");
    EXPECT_EQ(tiff->Int("ISOSpeedRatings"), 800);
    EXPECT_EQ(tiff->Int("ImageWidth"), 16);
    EXPECT_DOUBLE_EQ(tiff->Real("ExposureTime"), 0.004);
}

TEST(Exif, FilesWithoutExifFail) {
    for (auto name : {"plain.png", "text.txt", "STILL.GIF"})
        EXPECT_FALSE(DecodeExif(PhotoFixture(name))) << name;
    EXPECT_FALSE(DecodeExif(""));
    // Only a JPEG's two-byte start marker, so the segment search meets the end of the data at
    // once.
    EXPECT_FALSE(DecodeExif("\xFF\xD8"));
}

// Tags are built by hand here, so the readings are tested without the decoder.
TEST(Exif, IntegerAndRealReadings) {
    struct Case {
        ExifTag tag;
        std::int64_t integer;
        double real;
    };
    auto ints = [](std::vector<std::int64_t> v) {
        ExifTag t;
        t.type = ExifType::Short;
        t.ints = v;
        return t;
    };
    auto reals = [](std::vector<double> v) {
        ExifTag t;
        t.type = ExifType::Double;
        t.reals = v;
        return t;
    };
    auto fractions = [](std::int64_t n, std::int64_t d) {
        ExifTag t;
        t.type = ExifType::Rational;
        t.fractions = {{n, d}};
        return t;
    };
    // Only the first value counts: {0, 5} reads as 0, not 5. Int ignores fractions, so 9/2 gives 0
    // while Real gives 4.5, and 7/0 gives its numerator, 7.
    const Case cases[] = {
        {ints({6}), 6, 6},         {ints({0, 5}), 0, 0},    {reals({2.75}), 2, 2.75},
        {fractions(9, 2), 0, 4.5}, {fractions(7, 0), 0, 7}, {ExifTag{}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.tag.Int(), c.integer);
        EXPECT_DOUBLE_EQ(c.tag.Real(), c.real);
    }
}

TEST(Exif, DirectoryLoopsAndBadOffsetsEndTheWalk) {
    // IFD0 at 8 with one Make entry whose text lies outside the data, one Orientation, an EXIF
    // link back to IFD0 and a next-directory link to itself.
    TiffBuilder tiff;
    // Completes the eight-byte header: the offset of the first directory, which starts directly
    // behind it.
    tiff.U32(8);
    tiff.U16(3);
    tiff.Entry(0x010F, 2, 100, 5000);  // Make: 100 bytes at 5000, beyond the end
    tiff.Entry(0x0112, 3, 1, 3);       // Orientation 3
    tiff.Entry(0x8769, 4, 1, 8);       // EXIF directory: IFD0 again
    tiff.U32(8);                       // next directory: itself
    auto exif = DecodeTiffExif(tiff.bytes);
    ASSERT_TRUE(exif);
    // Make is dropped because its text can't be read, but the walk goes on to Orientation.
    // Following either link again would revisit a directory, so Orientation stays the only tag.
    ASSERT_EQ(exif->Tags().size(), 1u);
    EXPECT_EQ(exif->Int("Orientation"), 3);
}

TEST(Exif, HugeCountsAreBoundedByTheData) {
    TiffBuilder tiff;
    tiff.U32(8);
    tiff.U16(2);
    tiff.Entry(0x0112, 3, 0xFFFFFFFF, 26);  // a count far beyond the data
    // The directory ends at 8 + 2 + 2 * 12 + 4 = 38, so the three Shorts appended after it start
    // there. Adding an entry moves this offset by 12.
    tiff.Entry(0x0102, 3, 3, 38);           // BitsPerSample 8,8,8 at 38
    tiff.U32(0);
    tiff.U16(8), tiff.U16(8), tiff.U16(8);
    auto exif = DecodeTiffExif(tiff.bytes);
    ASSERT_TRUE(exif);
    // The tag with the impossible count is left out altogether rather than cut to what fits, and
    // the entry after it still reads.
    EXPECT_EQ(exif->Find("Orientation"), nullptr);
    EXPECT_EQ(exif->Find("BitsPerSample")->Text(), "8,8,8");
}

TEST(Exif, SubImagesAndThumbnailsComeAfterTheMainImage) {
    // IFD0 at 8: Model "A", a SubIFDs link of type IFD to 50, next directory 80.
    TiffBuilder tiff;
    tiff.U32(8);
    tiff.U16(2);
    // The character becomes the value 0x41, stored as 41 00 00 00, so a count of 2 covers the
    // letter and its NUL.
    tiff.Entry(0x0110, 2, 2, 'A');  // Model "A" (inline, NUL-terminated)
    tiff.Entry(0x014A, 13, 1, 50);  // SubIFDs
    tiff.U32(80);
    // The first directory ends at 8 + 2 + 24 + 4 = 38, and zero bytes fill the gap up to the
    // offset named in the link. The sub-image's 30 bytes then end exactly at 80.
    tiff.bytes.resize(50);
    tiff.U16(2);
    tiff.Entry(0x0110, 2, 2, 'B');   // a sub-image's Model "B": the main one wins
    tiff.Entry(0x0100, 4, 1, 4000);  // its ImageWidth
    tiff.U32(0);
    tiff.bytes.resize(80);
    tiff.U16(1);
    tiff.Entry(0x0101, 3, 1, 3000);  // the thumbnail's ImageLength
    tiff.U32(0);
    auto exif = DecodeTiffExif(tiff.bytes);
    ASSERT_TRUE(exif);
    // Tags missing from the main image are filled from the later directories, but a name already
    // found keeps its first value.
    EXPECT_EQ(exif->Text("Model"), "A");
    EXPECT_EQ(exif->Int("ImageWidth"), 4000);
    EXPECT_EQ(exif->Int("ImageLength"), 3000);
}

TEST(Exif, RepeatedLargeValuesAreReadOnce) {
    // One directory of many entries that all name the same 60,000-byte MakerNote-like value.
    TiffBuilder tiff;
    tiff.U32(8);
    const std::uint16_t entries = 400;
    tiff.U16(entries);
    // The first offset behind the directory: 8 + 2 + 12 * 400 + 4 = 4814.
    const std::uint32_t value = 8 + 2 + 12 * entries + 4;
    for (int i = 0; i < entries; ++i)
        tiff.Entry(0x010E, 7, 60000, value);  // ImageDescription
    tiff.U32(0);
    tiff.bytes.resize(value + 60000, 'x');
    auto exif = DecodeTiffExif(tiff.bytes);
    ASSERT_TRUE(exif);
    // Reading the value for each entry would copy 400 * 60,000 bytes, 24 MB from a file of about
    // 65 KB. The test sees this only through the result: one tag holding the value once.
    ASSERT_EQ(exif->Tags().size(), 1u);
    EXPECT_EQ(exif->Tags()[0].bytes.size(), 60000u);
    EXPECT_EQ(exif->Tags()[0].Text(), "60000 bytes");
}

TEST(Exif, ImageHeaders) {
    struct Case {
        const char* file;
        std::optional<ImageHeader> header;
    };
    const Case cases[] = {
        {"photo.jpg", ImageHeader{"jpeg", 64, 48}},
        {"plain.png", ImageHeader{"png", 30, 20}},
        {"STILL.GIF", ImageHeader{"gif", 8, 8}},
        {"photo.tif", ImageHeader{"tiff", 16, 12}},
        {"text.txt", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadImageHeader(PhotoFixture(c.file)), c.header) << c.file;
    // The bare PNG signature is recognizable but has no size behind it, so there is no header to
    // report.
    EXPECT_FALSE(ReadImageHeader("\x89PNG\r\n\x1a\n"));
}

}  // namespace
}  // namespace data
