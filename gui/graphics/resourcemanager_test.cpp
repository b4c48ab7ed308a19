/*
 * Exercises the picture lookup, the path rules and the per-DPI caches with real bitmaps and icons.
 * Picture files are written to a temporary folder, and caching is judged by comparing pointers,
 * since a hit hands back the same object. The path test works on text alone and therefore runs
 * without the drawing fixture.
 */
#include "gui/graphics/resourcemanager.h"

#include <filesystem>
#include <fstream>

#include "gui/graphics/canvas.h"
#include "gui/graphics/iconcache.h"
#include "gui/graphics/imagelist.h"
#include "gui/graphics/testing_test.h"
#include "win/win.h"

namespace gui {
namespace {

using GuiTest = testing::GraphicsTest;

// Writes a 32-bit BMP file of one colour.
std::string WriteBmp(const std::string& name, int w, int h) {
    std::string path = testing::TempFolder() + "\\" + name;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    ih.biCompression = BI_RGB;
    // Rows of 32-bit pixels already end on a four-byte boundary, so no padding is counted: 101 x
    // 100 takes 40400 bytes.
    ih.biSizeImage = static_cast<DWORD>(w * h * 4);
    fh.bfType = 0x4D42;
    // The pixels follow the two headers directly, because this format has no colour table.
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::ofstream out(std::filesystem::path(win::Wide(path)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.write(reinterpret_cast<const char*>(&ih), sizeof ih);
    // One byte value fills all channels, so the order of channels and rows does not matter.
    std::vector<std::uint8_t> pixels(ih.biSizeImage, 0x80);
    out.write(reinterpret_cast<const char*>(pixels.data()),
              static_cast<std::streamsize>(pixels.size()));
    return path;
}

TEST_F(GuiTest, ResourceManagerCachesSmallBitmapsByNameOnly) {
    std::string small = WriteBmp("small.bmp", 100, 100);
    // This has 10100 pixels, just above the cache limit of 10000 that the 100 x 100 file meets
    // exactly.
    std::string wide = WriteBmp("wide.bmp", 101, 100);
    std::string big = WriteBmp("big.bmp", 200, 200);
    ResourceManager rm(testing::TempFolder());
    auto a = rm.Bitmap("small.bmp"), b = rm.Bitmap("small.bmp");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->get(), b->get());
    EXPECT_EQ((*a)->Size(), (Size{100, 100}));
    // An absolute name loads that file.
    auto abs = rm.Bitmap(small);
    ASSERT_TRUE(abs);
    EXPECT_NE(abs->get(), a->get());  // cached under its own name
    EXPECT_EQ(abs->get(), rm.Bitmap(small)->get());
    for (auto name : {"wide.bmp", "big.bmp"}) {
        // Both results are held at the same time, so the second cannot land at the address of a
        // freed first one and look cached.
        auto x = rm.Bitmap(name), y = rm.Bitmap(name);
        ASSERT_TRUE(x);
        ASSERT_TRUE(y);
        EXPECT_NE(x->get(), y->get()) << name;
    }
}

TEST_F(GuiTest, ResourceManagerNotFoundTexts) {
    ResourceManager rm("C:\\res");
    // Image() tries the icon and the bitmap, yet its error must name its own kind and not that of
    // the lookup that failed last.
    for (auto [kind, result] : {std::pair{"bitmap", rm.Bitmap("nope.png").error()},
                                {"icon", rm.Icon("nope.png").error()},
                                {"image", rm.Image("nope.png").error()}}) {
        EXPECT_EQ(result.Message(),
                  "neither " + std::string(kind) +
                      " resource 'nope.png' nor file 'C:\\res\\nope.png' could be "
                      "found or the image format is not supported");
        EXPECT_TRUE(result.IsNotFound());
    }
}

TEST(ResourcePaths, AbsoluteNames) {
    EXPECT_TRUE(isAbsoluteResourcePath("C:\\x\\y.png"));
    EXPECT_TRUE(isAbsoluteResourcePath("_:more"));
    // This name and the next have only two characters and are refused for their length, so a bare
    // drive is not an absolute path.
    EXPECT_FALSE(isAbsoluteResourcePath("ab"));
    EXPECT_FALSE(isAbsoluteResourcePath("C:"));
    EXPECT_FALSE(isAbsoluteResourcePath("1:\\x"));
}

TEST_F(GuiTest, IconCacheAndImageListAddEachBitmapOnce) {
    // The result holds a null pointer and no error, which is why it can be dereferenced here.
    EXPECT_EQ(*iconCache().Bitmap(nullptr, 96), nullptr);
    auto bmp = NewBitmap({16, 16});
    ASSERT_TRUE(bmp);
    // The cache refers to its source only weakly, so the image has to stay alive for the second
    // request to hit.
    std::shared_ptr<Image> image = *bmp;
    auto at96 = iconCache().Bitmap(image, 96), again = iconCache().Bitmap(image, 96);
    auto at144 = iconCache().Bitmap(image, 144);
    ASSERT_TRUE(at96);
    EXPECT_EQ(at96->get(), again->get());
    // 16 * 144 / 96 = 24.
    EXPECT_EQ((*at144)->Size(), (Size{24, 24}));
    auto list = newImageList({16, 16}, Color{}, 96);
    ASSERT_TRUE(list);
    // The bitmap's address is the key, so the second call finds index 0 again and the count stays
    // at 1.
    EXPECT_EQ(*(*list)->AddMasked(*at96), 0);
    EXPECT_EQ(*(*list)->AddMasked(*at96), 0);
    EXPECT_EQ(::ImageList_GetImageCount((*list)->Handle()), 1);
    EXPECT_EQ((*list)->AddMasked(nullptr).error().Message(), "no bitmap given");
}

TEST_F(GuiTest, IconsFromImagesLoadPerDPI) {
    auto bmp = NewBitmap({16, 16});
    ASSERT_TRUE(bmp);
    auto icon = newIconFromImageForDPI(**bmp, 96);
    ASSERT_TRUE(icon);
    EXPECT_NE((*icon)->handleForDPI(96), nullptr);
    EXPECT_EQ(NewCanvasFromImage(**icon).error().Message(), "unsupported image type");
    // The icon is loaded once while it is being made, so a missing file fails here and not at the
    // first drawing.
    EXPECT_FALSE(NewIconFromFile("C:\\no\\such.ico"));
}

}  // namespace
}  // namespace gui
