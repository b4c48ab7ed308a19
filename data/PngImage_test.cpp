/*
 * Checks DecodePng against pictures whose expected RGBA pixels are worked out beside their encoded
 * form. MakePicture gives the unfiltered rows, the palette or transparency chunks and the pixels;
 * Encode turns them into a file, which the first test reads back for five colour types and six
 * filter lists. Further tests split the image data over chunks and read a stored icon. The refusal
 * test damages a small 2 x 2 image or builds files around its parts, and looks for a given piece
 * of text in each error.
 */
#include "data/PngImage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/SourceFolder.h"
#include "data/png_fixtures_test.h"

namespace data {
namespace {

using testing::Deflated;
using testing::FilteredRows;
using testing::PngFile;
using testing::PngHeader;
using Chunks = std::vector<std::pair<std::string, std::string>>;

// Five rows, so that the filter list {4, 3, 2, 1, 0} has one entry for each row. The RGB colour
// key in MakePicture depends on this size too.
constexpr int kWidth = 7, kHeight = 5;

// Sample values that change along both axes, so every filter predicts something different.
std::uint8_t PixelValue(int x, int y, int channel) {
    // The cast keeps the value modulo 256: channel 2 of pixel (2, 1) is 74 + 91 + 106 + 14 = 285,
    // stored as 29. The x * y term makes the step between neighbours differ by row, 37 in row 0
    // and 44 in row 1.
    return static_cast<std::uint8_t>(x * 37 + y * 91 + channel * 53 + x * y * 7);
}

// An image of one colour type: its unfiltered rows, the chunks that go before the image data and
// the RGBA pixels the reader must give.
struct Picture {
    int bpp = 0;
    std::vector<std::string> rows;
    Chunks before;
    std::vector<std::uint8_t> rgba;
};

// Builds rows and expected pixels in one pass, so both come from the same samples. Only colour
// types 0, 2, 3, 4 and 6 have a branch; another value would give empty rows and pixels of four
// zeros.
Picture MakePicture(int colourType) {
    Picture picture;
    const std::string palette = std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9) +
                                std::string("\xA0\xB0\xC0\xD0\xE0\xF0", 6);
    const std::string paletteAlpha("\x00\x80\xFF", 3);  // entries 3 and 4 stay opaque
    picture.bpp = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    if (colourType == 3) picture.before = {{"PLTE", palette}, {"tRNS", paletteAlpha}};
    // Grey and RGB: the colour of pixel (2, 1) is the transparent one.
    if (colourType == 0)
        picture.before = {{"tRNS", std::string("\0", 1) + char(PixelValue(2, 1, 0))}};
    if (colourType == 2) {
        // A colour key holds 16 bits a sample even when the image has 8, hence the zero byte in
        // front of each value: the key here is 0, 179, 0, 232, 0, 29.
        std::string key;
        for (int c = 0; c < 3; ++c)
            key += std::string("\0", 1) + char(PixelValue(2, 1, c));
        picture.before = {{"tRNS", key}};
    }
    for (int y = 0; y < kHeight; ++y) {
        std::string row;
        for (int x = 0; x < kWidth; ++x) {
            std::array<std::uint8_t, 4> px{};
            const auto v = [&](int c) { return PixelValue(x, y, c); };
            // The RGB branch may go by position because no other pixel of the 7 x 5 grid has the
            // same three samples; the grey branch compares the value, as a key applies to every
            // pixel that matches it.
            const bool key = x == 2 && y == 1;
            switch (colourType) {
                case 0:
                    row += char(v(0));
                    px = {v(0), v(0), v(0), std::uint8_t(v(0) == PixelValue(2, 1, 0) ? 0 : 255)};
                    break;
                case 2:
                    row += {char(v(0)), char(v(1)), char(v(2))};
                    px = {v(0), v(1), v(2), std::uint8_t(key ? 0 : 255)};
                    break;
                case 3: {
                    // Pixel (2, 1) has index 3, so its colour is bytes 9 to 11 of the palette, A0
                    // B0 C0, and its alpha is 255, as the transparency chunk stops after entry 2.
                    const int index = (x + y) % 5;
                    row += char(index);
                    px = {std::uint8_t(palette[index * 3]), std::uint8_t(palette[index * 3 + 1]),
                          std::uint8_t(palette[index * 3 + 2]),
                          std::uint8_t(index < 3 ? paletteAlpha[index] : 255)};
                    break;
                }
                case 4:
                    row += {char(v(0)), char(v(1))};
                    px = {v(0), v(0), v(0), v(1)};
                    break;
                case 6:
                    row += {char(v(0)), char(v(1)), char(v(2)), char(v(3))};
                    px = {v(0), v(1), v(2), v(3)};
                    break;
            }
            picture.rgba.insert(picture.rgba.end(), px.begin(), px.end());
        }
        picture.rows.push_back(row);
    }
    return picture;
}

std::string Encode(const Picture& picture, int colourType, const std::vector<int>& filters) {
    Chunks chunks{{"IHDR", PngHeader(kWidth, kHeight, colourType)}};
    chunks.insert(chunks.end(), picture.before.begin(), picture.before.end());
    chunks.push_back({"IDAT", Deflated(FilteredRows(picture.rows, picture.bpp, filters))});
    chunks.push_back({"IEND", ""});
    return PngFile(chunks);
}

TEST(PngImage, ReadsEveryColourTypeWithEveryFilter) {
    const std::vector<std::vector<int>> filterSets = {{0}, {1}, {2}, {3}, {4}, {4, 3, 2, 1, 0}};
    for (int colourType : {0, 2, 3, 4, 6}) {
        const Picture picture = MakePicture(colourType);
        for (const auto& filters : filterSets) {
            // Both {4} and the list of five start with filter 4, so the trace also gives the
            // list's length to tell them apart.
            SCOPED_TRACE("colour type " + std::to_string(colourType) + ", first filter " +
                         std::to_string(filters[0]) + " of " + std::to_string(filters.size()));
            auto image = DecodePng(Encode(picture, colourType, filters));
            ASSERT_TRUE(image) << image.error().Text();
            EXPECT_EQ(image->width, kWidth);
            EXPECT_EQ(image->height, kHeight);
            EXPECT_EQ(image->pixels, picture.rgba);
        }
    }
}

TEST(PngImage, ReadsImageDataSplitOverChunksBetweenOtherChunks) {
    const Picture picture = MakePicture(6);
    const std::string packed = Deflated(FilteredRows(picture.rows, 4, {4}));
    // The gamma here is 0xB18F = 45455, which the reader accepts; the refusal cases below use
    // 100000.
    Chunks chunks{{"IHDR", PngHeader(kWidth, kHeight, 6)},
                  {"gAMA", std::string("\0\0\xB1\x8F", 4)}};
    chunks.push_back({"IDAT", ""});
    // Pieces of 1, 2, 3, 1, ... bytes. `at` moves on by the piece just written before `piece`
    // changes, so the offsets run 0, 1, 3, 6, 7 with no gap; substr shortens the last piece if the
    // data ends first.
    for (std::size_t at = 0, piece = 1; at < packed.size(); at += piece, piece = piece % 3 + 1)
        chunks.push_back({"IDAT", packed.substr(at, piece)});
    // The length is given because the text holds a zero byte after the keyword, where a plain
    // literal would end: 7 + 1 + 14 = 22.
    chunks.push_back({"tEXt", std::string("Comment\0after the data", 22)});
    chunks.push_back({"IEND", ""});
    auto image = DecodePng(PngFile(chunks) + "bytes after the end are ignored");
    ASSERT_TRUE(image) << image.error().Text();
    EXPECT_EQ(image->pixels, picture.rgba);
}

TEST(PngImage, ReadsAnIconOfTheProgram) {
    // Written by scripts/make-icons: a white "F" on a tile of (210, 160, 40) with cut corners.
    auto file = ReadWholeFile(
        JoinPath(BuildSourceFolder(), "data", "testdata", "png", "folder.png"), 1 << 16);
    ASSERT_TRUE(file) << file.error().Text();
    auto image = DecodePng(*file);
    ASSERT_TRUE(image) << image.error().Text();
    ASSERT_EQ(image->width, 16);
    ASSERT_EQ(image->height, 16);
    // The fixed width of 16 holds only because the size was asserted above. Pixel (15, 15) starts
    // at byte (15 * 16 + 15) * 4 = 1020 and so takes the last four of the 1024.
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = &image->pixels[(std::size_t(y) * 16 + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(15, 15), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(1, 0), (std::array<int, 4>{210, 160, 40, 255}));
    EXPECT_EQ(at(5, 4), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(at(6, 5), (std::array<int, 4>{210, 160, 40, 255}));
}

// A 2 x 2 RGBA image's rows, filter bytes included.
std::string TinyRows() {
    // Two rows, each a filter byte 0 and 2 x 4 sample bytes: 2 * 9 = 18. The explicit length is
    // needed since the first byte is zero and would end a plain literal.
    return std::string("\0\1\2\3\4\5\6\7\x08\0\x11\x12\x13\x14\x15\x16\x17\x18", 18);
}

Chunks TinyChunks() {
    return {{"IHDR", PngHeader(2, 2, 6)}, {"IDAT", Deflated(TinyRows())}, {"IEND", ""}};
}

// Base for the refusal cases: as this file can be read, a refusal there comes from the change made
// to it.
TEST(PngImage, TinyImageIsValid) {
    auto image = DecodePng(PngFile(TinyChunks()));
    ASSERT_TRUE(image) << image.error().Text();
    EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x12, 0x13,
                                                        0x14, 0x15, 0x16, 0x17, 0x18}));
}

// Broken files are refused as not valid; what the reader does not read says "unsupported", so that
// the caller hands the file to another decoder.
TEST(PngImage, RefusesBrokenAndUnsupportedFiles) {
    const std::string valid = PngFile(TinyChunks());
    std::string badChecksum = valid;
    // The chunk type takes 4 bytes, so offset 6 from it is the third byte of the compressed data.
    // The stored checksum stays as it was.
    badChecksum[valid.find("IDAT") + 6] ^= 1;  // a byte of the compressed data
    std::string badCrc = valid;
    // The closing IEND chunk has no body and takes 12 bytes: length, type and checksum of 4 each.
    // So size - 12 is its first byte and size - 13 the one before it.
    badCrc[valid.size() - 13] ^= 1;  // the last byte of the IDAT checksum
    const std::string ihdr = PngHeader(2, 2, 6);
    const std::string rows = TinyRows();
    const auto with = [](Chunks chunks, std::size_t at, std::pair<std::string, std::string> c) {
        chunks.insert(chunks.begin() + at, std::move(c));
        return PngFile(chunks);
    };
    // The image data stays that of the 2 x 2 image whatever the header says, so a larger size that
    // passes the header checks still fails, for too little data.
    const auto header = [](std::string body) {
        return PngFile({{"IHDR", body}, {"IDAT", Deflated(TinyRows())}, {"IEND", ""}});
    };
    std::string badCompression = ihdr, badFilterMethod = ihdr;
    // The header body is width and height in bytes 0 to 7, bit depth in 8, colour type in 9, then
    // compression, filter and interlace method in 10, 11 and 12.
    badCompression[10] = 1;
    badFilterMethod[11] = 1;
    // Filter byte 0 before each row of two indices: 0 and 1, then 2 and 0. They need three
    // entries, just what the 9-byte palette below gives.
    const std::string paletteRows("\0\0\1\0\2\0", 6);
    const std::string palette("\1\2\3\4\5\6\7\x08\x09", 9);
    const auto paletted = [&](std::string rows, Chunks before) {
        Chunks chunks{{"IHDR", PngHeader(2, 2, 3)}};
        chunks.insert(chunks.end(), before.begin(), before.end());
        chunks.push_back({"IDAT", Deflated(rows)});
        chunks.push_back({"IEND", ""});
        return PngFile(chunks);
    };

    struct Case {
        const char* name;
        std::string file;
        const char* says;  // a part of the error's text
    };
    // The text shows which check refused the file, not only that it was refused. One byte short
    // leaves 17 of the 18 bytes that the 2 x 2 header calls for; two palette cases set 4 alpha
    // values, or an index of 4, against 3 entries.
    const Case cases[] = {
        {"empty", "", "no PNG signature"},
        {"other format", "GIF89a\x02\0\x02\0\0\0\0", "no PNG signature"},
        {"signature only", valid.substr(0, 8), "chunk cut short"},
        {"cut in the header", valid.substr(0, 20), "chunk length beyond the end of the file"},
        {"cut in the image data", valid.substr(0, valid.find("IDAT") + 10),
         "chunk length beyond the end of the file"},
        {"no end chunk", valid.substr(0, valid.size() - 12), "chunk cut short"},
        {"data does not match its checksum", badChecksum, "checksum mismatch in chunk IDAT"},
        {"checksum damaged", badCrc, "checksum mismatch in chunk IDAT"},
        {"header not first", with(TinyChunks(), 0, {"tEXt", "a\0b"}), "first chunk is not IHDR"},
        {"second header", with(TinyChunks(), 1, {"IHDR", ihdr}), "second IHDR chunk"},
        {"header too long", header(ihdr + "x"), "header of wrong length"},
        {"zero width", header(PngHeader(0, 2, 6)), "image size out of range"},
        {"width beyond 31 bits", header(PngHeader(0x80000000u, 2, 6)), "image size out of range"},
        {"bit depth 3", header(PngHeader(2, 2, 6, 3)), "bit depth and colour type do not match"},
        {"colour type 5", header(PngHeader(2, 2, 5)), "bit depth and colour type do not match"},
        {"palette of 16 bits", header(PngHeader(2, 2, 3, 16)),
         "bit depth and colour type do not match"},
        {"compression method 1", header(badCompression), "unknown compression method"},
        {"filter method 1", header(badFilterMethod), "unknown filter method"},
        {"interlace method 2", header(PngHeader(2, 2, 6, 8, 2)), "unknown interlace method"},
        {"invalid chunk type", with(TinyChunks(), 1, {"tE%t", ""}), "invalid chunk type"},
        {"no image data", PngFile({{"IHDR", ihdr}, {"IEND", ""}}), "no image data"},
        {"image data interrupted",
         PngFile({{"IHDR", ihdr},
                  {"IDAT", Deflated(rows).substr(0, 5)},
                  {"tEXt", "a\0b"},
                  {"IDAT", Deflated(rows).substr(5)},
                  {"IEND", ""}}),
         "image data chunks not contiguous"},
        {"not deflated", PngFile({{"IHDR", ihdr}, {"IDAT", rows}, {"IEND", ""}}),
         "invalid compressed image data"},
        {"one byte short",
         PngFile({{"IHDR", ihdr}, {"IDAT", Deflated(rows.substr(1))}, {"IEND", ""}}),
         "less image data than the header gives"},
        {"one byte over", PngFile({{"IHDR", ihdr}, {"IDAT", Deflated(rows + "x")}, {"IEND", ""}}),
         "more image data than the header gives"},
        {"compressed data cut short",
         PngFile({{"IHDR", ihdr}, {"IDAT", Deflated(rows).substr(0, 8)}, {"IEND", ""}}),
         "compressed image data cut short"},
        {"row filter 5",
         PngFile({{"IHDR", ihdr}, {"IDAT", Deflated("\5" + rows.substr(1))}, {"IEND", ""}}),
         "unknown row filter 5"},
        // The size limit lets 8192 x 8192 through (then the data is too short), not one row more.
        {"largest size", header(PngHeader(8192, 8192, 6)), "less image data than the header gives"},
        {"transparency in an image with alpha", with(TinyChunks(), 1, {"tRNS", "\0\0"}),
         "transparency chunk in an image with alpha"},
        {"grey key of wrong length",
         PngFile({{"IHDR", PngHeader(1, 1, 0)},
                  {"tRNS", "\0"},
                  {"IDAT", Deflated({"\0\0", 2})},
                  {"IEND", ""}}),
         "transparency of wrong length"},
        {"palette missing", paletted(paletteRows, {}), "palette missing"},
        {"palette of 4 bytes", paletted(paletteRows, {{"PLTE", "\1\2\3\4"}}),
         "palette of wrong length"},
        {"palette after transparency", paletted(paletteRows, {{"tRNS", "\0"}, {"PLTE", palette}}),
         "palette after the image data or the transparency"},
        {"transparency longer than palette",
         paletted(paletteRows, {{"PLTE", palette}, {"tRNS", std::string(4, '\0')}}),
         "transparency for more entries than the palette"},
        {"pixel beyond the palette", paletted(std::string("\0\0\1\0\2\4", 6), {{"PLTE", palette}}),
         "pixel beyond the palette"},
        {"width 16385", header(PngHeader(16385, 1, 6)), "unsupported image size 16385 x 1"},
        {"8192 x 8193 pixels", header(PngHeader(8192, 8193, 6)),
         "unsupported image size 8192 x 8193"},
        {"16 bits a sample", header(PngHeader(2, 2, 6, 16)), "unsupported bit depth 16"},
        {"4-bit palette", header(PngHeader(2, 2, 3, 4)), "unsupported bit depth 4"},
        {"1-bit grey", header(PngHeader(2, 2, 0, 1)), "unsupported bit depth 1"},
        {"interlaced", header(PngHeader(2, 2, 6, 8, 1)), "unsupported interlaced image"},
        {"gamma 1.0", with(TinyChunks(), 1, {"gAMA", std::string("\0\1\x86\xA0", 4)}),
         "unsupported gamma 100000"},
        {"unknown critical chunk", with(TinyChunks(), 1, {"ABCD", ""}),
         "unsupported critical chunk ABCD"},
    };
    for (const auto& c : cases) {
        auto image = DecodePng(c.file);
        // Ends the test if a file is accepted, as the next line reads an error that would not
        // exist. A wrong text only marks the case as failed, and the loop goes on.
        ASSERT_FALSE(image) << c.name;
        EXPECT_NE(image.error().Text().find(c.says), std::string::npos)
            << c.name << ": " << image.error().Text();
    }
}

}  // namespace
}  // namespace data
