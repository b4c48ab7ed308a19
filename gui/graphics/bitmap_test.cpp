#include "gui/graphics/bitmap.h"

#include <fstream>
#include <string>
#include <vector>

#include "data/SourceFolder.h"
#include "data/png_fixtures_test.h"
#include "gui/graphics/imagelist.h"
#include "gui/graphics/testing_test.h"

namespace gui {
namespace {

using BitmapTest = testing::GraphicsTest;
using data::testing::Deflated;
using data::testing::PngFile;
using data::testing::PngHeader;

std::string WriteTempFile(const std::string& name, const std::string& content) {
    const std::string path = testing::TempFolder() + "\\" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return path;
}

// Every alpha value once, over colours that premultiplication rounds up and down.
std::string SemiTransparentRgba(int x, int y) {
    const int red = (x * 37 + y * 11 + 3) % 256;
    return {static_cast<char>(red), static_cast<char>(255 - red), static_cast<char>(y * 29 + 5),
            static_cast<char>(y * 16 + x)};
}

// A 16 x 16 image of one colour type, 8 bits a sample, its rows unfiltered.
std::string PngOfType(int colourType) {
    std::string rows;
    for (int y = 0; y < 16; ++y) {
        rows += '\0';
        for (int x = 0; x < 16; ++x) {
            const std::string rgba = SemiTransparentRgba(x, y);
            if (colourType == 3)
                rows += static_cast<char>((x + y) % 4);
            else if (colourType == 0 || colourType == 4)
                rows += rgba[0];
            else
                rows += rgba.substr(0, 3);
            if (colourType == 4 || colourType == 6) rows += rgba[3];
        }
    }
    std::vector<std::pair<std::string, std::string>> chunks{
        {"IHDR", PngHeader(16, 16, colourType)}};
    if (colourType == 3) {
        chunks.push_back(
            {"PLTE", std::string("\x10\x80\xF0\xFF\x00\x00\x00\xFF\x00\x20\x40\x60", 12)});
        chunks.push_back({"tRNS", std::string("\x00\x80\x33", 3)});
    }
    chunks.push_back({"IDAT", Deflated(rows)});
    chunks.push_back({"IEND", ""});
    return PngFile(chunks);
}

TEST_F(BitmapTest, PngReaderGivesTheSamePixelsAsGdiplus) {
    ASSERT_OK(GdiplusSession::ForProgram());
    std::vector<std::string> paths;
    for (int colourType : {6, 4, 3, 2, 0})
        paths.push_back(
            WriteTempFile("type" + std::to_string(colourType) + ".png", PngOfType(colourType)));
    // An icon as scripts/make-icons writes them.
    paths.push_back(std::string(data::BuildSourceFolder()) + "/data/testdata/png/folder.png");
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        auto own = detail::DecodePngFile(path);
        ASSERT_OK(own);
        auto gdiplus = detail::DecodeImageFile(path);
        ASSERT_OK(gdiplus);
        EXPECT_EQ((*own)->Size(), (gui::Size{16, 16}));
        auto ownPixels = testing::MustNew((*own)->ToImage());
        auto gdiplusPixels = testing::MustNew((*gdiplus)->ToImage());
        ASSERT_EQ(ownPixels.Pix.size(), gdiplusPixels.Pix.size());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(ownPixels.At(x, y)[c], gdiplusPixels.At(x, y)[c])
                        << "pixel " << x << "," << y << " channel " << c;
        if (path == paths[0]) {
            // Premultiplied: red 169 under alpha 83 (pixel 3, 5).
            EXPECT_EQ(ownPixels.At(3, 5)[3], 83);
            EXPECT_EQ(ownPixels.At(3, 5)[0], (169 * 83 + 127) / 255);
        }
    }
}

// The bitmap drawn over an opaque background: through an image list (as tab and tool bars show
// their images) or alpha blended (as canvases and menus draw bitmaps).
RgbaImage DrawnOverBackground(const BitmapPtr& bitmap, bool throughImageList) {
    auto target = testing::MustNew(NewBitmap({16, 16}));
    {
        win::WindowDC screen(nullptr);
        win::MemoryDC dc(::CreateCompatibleDC(screen.get()));
        const win::SelectedObject selected(dc.get(), target->Handle());
        win::Brush background(::CreateSolidBrush(RGB(40, 200, 90).value));
        const RECT all{0, 0, 16, 16};
        ::FillRect(dc.get(), &all, background.get());
        if (throughImageList) {
            // Of 16 pixels whatever the screen's DPI, as the bitmap.
            ImageList list(::ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 1),
                           RGB(255, 0, 255), {16, 16});
            const int index = testing::MustNew(list.AddMasked(bitmap));
            EXPECT_TRUE(::ImageList_Draw(list.Handle(), index, dc.get(), 0, 0, ILD_NORMAL));
        } else {
            EXPECT_OK(bitmap->draw(dc.get(), {0, 0}));
        }
    }
    return testing::MustNew(target->ToImage());
}

TEST_F(BitmapTest, PngReaderBitmapsDrawAsThoseOfGdiplus) {
    ASSERT_OK(GdiplusSession::ForProgram());
    const std::string path = WriteTempFile("drawn.png", PngOfType(6));
    const BitmapPtr own = testing::MustNew(detail::DecodePngFile(path));
    const BitmapPtr gdiplus = testing::MustNew(detail::DecodeImageFile(path));
    for (bool throughImageList : {true, false}) {
        SCOPED_TRACE(throughImageList ? "image list" : "alpha blended");
        const RgbaImage drawn = DrawnOverBackground(own, throughImageList);
        EXPECT_EQ(drawn.Pix, DrawnOverBackground(gdiplus, throughImageList).Pix);
        EXPECT_EQ(drawn.At(15, 15)[0], 211);  // opaque: the image's red, not the background's
        EXPECT_EQ(drawn.At(0, 0)[0], 40);     // clear: the background
    }
}

// The reader's bitmaps are DIB sections with colour masks, those of GDI+ plain RGB ones: that tells
// the paths apart.
bool FromReader(const Bitmap& bitmap) {
    DIBSECTION section{};
    return ::GetObjectW(bitmap.Handle(), sizeof section, &section) &&
           section.dsBmih.biCompression == BI_BITFIELDS;
}

TEST_F(BitmapTest, PngFilesGoToTheReaderAndWhatItRefusesToGdiplus) {
    struct Case {
        const char* name;
        std::string content;
        bool reader;
    };
    const std::string rgba = PngOfType(6);
    const Case cases[] = {
        {"icon.png", rgba, true},
        {"UPPER.PNG", rgba, true},
        // Interlaced: the reader leaves it to GDI+ (two rows of one pass each at 1 x 2 pixels).
        {"interlaced.png",
         PngFile({{"IHDR", PngHeader(1, 2, 6, 8, 1)},
                  {"IDAT", Deflated(std::string("\0\x10\x20\x30\x40\0\x50\x60\x70\x80", 10))},
                  {"IEND", ""}}),
         false},
        {"no-png-extension.bin", rgba, false},
    };
    for (const auto& c : cases) {
        auto bitmap = NewBitmapFromFile(WriteTempFile(c.name, c.content));
        ASSERT_OK(bitmap) << c.name;
        EXPECT_EQ(FromReader(**bitmap), c.reader) << c.name;
    }
}

}  // namespace
}  // namespace gui
