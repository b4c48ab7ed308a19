#include "pdfview/PdfDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "pdfview/StandInPdf_test.h"

namespace pdfview {
namespace {

using data::testing_support::TempFolder;
using test::kOpaqueBorder;
using test::OpaquePage;
using test::PixelAt;

// The dot has to follow the last separator: "x.pdf\\file" and "x.pdf/file" carry theirs in the
// folder part, and a bare "pdf" has none. Both separators are tried on every platform.
TEST(PdfNames, DocumentsAreKnownByTheirExtension) {
    const struct {
        const char* name;
        bool document;
    } cases[] = {
        {"report.PDF", true},
        {"C:\\Books\\report.pdf", true},
        {"/a/b/Report.Pdf", true},
        {"x.pdf\\file", false},
        {"x.pdf/file", false},
        {"pdf", false},
        {"report.pdfx", false},
        {"report.pd", false},
        {"report.", false},
        {"archive.pdf.zip", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDocument(c.name), c.document) << c.name;
}

// A failed load leaves the caller without a library, so Document::Load has to answer a null
// pointer with an error instead of using it.
TEST(PdfLibraryLoading, WithoutTheLibraryNoDocumentOpens) {
    auto missing = PdfLibrary::Load("no-such-folder/qvn-pdf-missing.dll");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().IsNotFound());

    auto none = Document::Load(nullptr, "report.pdf");
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().Text().find("no PDF library"), std::string::npos);
}

// A system library opens without trouble and fails only when its functions are bound.
// FPDF_InitLibrary is bound first and so heads the list of missing names, which is why it follows
// "lacks" directly.
TEST(PdfLibraryLoading, ALibraryWithoutTheFunctionsIsNotUsed) {
#ifdef _WIN32
    auto other = PdfLibrary::Load("kernel32.dll");
#else
    auto other = PdfLibrary::Load("libc.so.6");
#endif
    ASSERT_FALSE(other);
    EXPECT_NE(other.error().Text().find("lacks FPDF_InitLibrary"), std::string::npos)
        << other.error().Text();
}

// A folder of its own, the stand-in loaded as the program loads the real library, and its
// counters.
class PdfDocumentTest : public ::testing::Test {
  protected:
    // The starting count is read last, once the library is loaded; handles opened after this point
    // have to be gone by TearDown.
    void SetUp() override {
        ASSERT_TRUE(counters.Loaded()) << test::StandInPath();
        auto loaded = PdfLibrary::Load(test::StandInPath());
        ASSERT_TRUE(loaded) << loaded.error().Text();
        library = *loaded;
        handlesBefore = counters.OpenHandles();
    }
    // Runs after the test body's local variables are destroyed, so a document held in a local has
    // closed by now. One kept in a fixture member would still be open here and fail the check.
    void TearDown() override { EXPECT_EQ(counters.OpenHandles(), handlesBefore); }

    // Writes the pages, one line each, and opens them. The check is an EXPECT because ASSERT
    // macros need a function returning void; on failure the caller gets null and has to test for
    // it before going on.
    std::unique_ptr<Document> Open(const std::string& name, std::string_view pages) {
        const std::string path = temp / name;
        test::WriteToyDocument(path, pages);
        auto document = Document::Load(library, path);
        EXPECT_TRUE(document) << document.error().Text();
        return document ? std::move(*document) : nullptr;
    }

    TempFolder temp;
    test::StandInCounters counters;
    std::shared_ptr<PdfLibrary> library;
    int handlesBefore = 0;
};

// SetUp has loaded the library already, so the second load shows that each call of
// PdfLibrary::Load initialises exactly once, even for a path loaded before.
TEST_F(PdfDocumentTest, LoadingReadsEveryPageSizeAndInitialisesOnce) {
    const int initsBefore = counters.Inits();
    auto again = PdfLibrary::Load(test::StandInPath());
    ASSERT_TRUE(again);
    EXPECT_EQ(counters.Inits(), initsBefore + 1);

    auto document = Open("two.pdf", "612 792\n300 200.5\n");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->PageCount(), 2);
    EXPECT_EQ(document->CurrentPage(), 0);
    EXPECT_EQ(document->SizeOf(0), (PageSize{612, 792}));
    EXPECT_EQ(document->SizeOf(1), (PageSize{300, 200.5}));
    // An index past the last page gives the default size, 0 x 0, and no error.
    EXPECT_EQ(document->SizeOf(2), PageSize{});
    EXPECT_EQ(counters.OpenHandles(), handlesBefore + 1);  // no page loaded yet
}

// Three failures at different depths: no file, a file whose content is rejected, and one that has
// no pages. The handle count at the end shows that none of them leaves anything open.
TEST_F(PdfDocumentTest, FilesThatDoNotOpenGiveNoDocument) {
    auto missing = Document::Load(library, temp / "missing.pdf");
    EXPECT_FALSE(missing);
    temp.Write("other.pdf", "not a toy document\n");
    EXPECT_FALSE(Document::Load(library, temp / "other.pdf"));
    // A document without pages is closed again.
    test::WriteToyDocument(temp / "empty.pdf", "");
    EXPECT_FALSE(Document::Load(library, temp / "empty.pdf"));
    EXPECT_EQ(counters.OpenHandles(), handlesBefore);
}

TEST_F(PdfDocumentTest, APathWithAnUmlautReachesTheLibraryAsUtf8) {
    // The literals are split because a hex escape takes in every hex digit that follows: written
    // in one piece, "\xBC" would swallow the "c" of "cher", and below it the "be" of "ber".
    const std::string folder = temp /
                               "B\xC3\xBC"
                               "cher";
    std::filesystem::create_directories(test::Utf8Path(folder));
    const std::string path = data::JoinPath(folder,
                                            "\xC3\xBC"
                                            "ber.pdf");
    test::WriteToyDocument(path, "100 100\n");
    auto document = Document::Load(library, path);
    ASSERT_TRUE(document) << document.error().Text();
    EXPECT_EQ(counters.LastPath(), path);
    EXPECT_EQ((*document)->PageCount(), 1);
}

TEST_F(PdfDocumentTest, ALetterPageAtRatioOneIsItsSizeInPixels) {
    auto document = Open("letter.pdf", "612 792\n");
    ASSERT_NE(document, nullptr);
    auto picture = document->ImageOfPage(0, 612, 792);
    ASSERT_TRUE(picture) << picture.error().Text();
    EXPECT_EQ(picture->width, 612);
    EXPECT_EQ(picture->height, 792);
    EXPECT_EQ(PixelAt(*picture, 0, 0), kOpaqueBorder);
    EXPECT_EQ(PixelAt(*picture, 611, 791), kOpaqueBorder);
    EXPECT_EQ(PixelAt(*picture, 1, 1), OpaquePage(1));
    EXPECT_EQ(PixelAt(*picture, 306, 396), OpaquePage(1));
}

// The page's size is known although the page itself can't be loaded, so drawing still succeeds and
// leaves the white background. White reads the same in any channel order.
TEST_F(PdfDocumentTest, APageThatDoesNotLoadIsDrawnWhite) {
    auto document = Open("broken.pdf", "40 30 broken\n");
    ASSERT_NE(document, nullptr);
    auto picture = document->ImageOfPage(0, 40, 30);
    ASSERT_TRUE(picture) << picture.error().Text();
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 40; x += 9)
            EXPECT_EQ(PixelAt(*picture, x, y), 0xFFFFFFFFu);
}

TEST_F(PdfDocumentTest, AGridFromTheLastPageLeavesLaterCellsTransparent) {
    auto document = Open("two.pdf", "50 60\n50 60\n");
    ASSERT_NE(document, nullptr);
    // Starts at the last of two pages with three cells of 50 pixels, which makes a canvas 150
    // wide. Only the cell at x 0 to 49 has a page; 75 and 125 lie in the middle of the two empty
    // ones.
    auto picture = document->ImageOfPage(1, 50, 60, 3, 1);
    ASSERT_TRUE(picture) << picture.error().Text();
    EXPECT_EQ(picture->width, 150);
    EXPECT_EQ(picture->height, 60);
    EXPECT_EQ(PixelAt(*picture, 25, 30), OpaquePage(2));
    EXPECT_EQ(PixelAt(*picture, 49, 30), kOpaqueBorder);
    EXPECT_EQ(PixelAt(*picture, 75, 30), 0u);
    EXPECT_EQ(PixelAt(*picture, 125, 30), 0u);
}

TEST_F(PdfDocumentTest, AGridFillsItsCellsRowByRow) {
    auto document = Open("five.pdf", "20 10\n20 10\n20 10\n20 10\n20 10\n");
    ASSERT_NE(document, nullptr);
    auto picture = document->ImageOfPage(0, 20, 10, 2, 2);
    ASSERT_TRUE(picture) << picture.error().Text();
    // Four cells of 20 x 10 make a canvas of 40 x 20, and the fifth page finds no room. The points
    // 19,5 and 20,5 are the touching borders of the first two cells, so a cell placed one pixel
    // off shows up.
    const struct {
        int x, y;
        std::uint32_t pixel;
    } probes[] = {
        {10, 5, OpaquePage(1)},  {30, 5, OpaquePage(2)},  {10, 15, OpaquePage(3)},
        {30, 15, OpaquePage(4)}, {20, 5, kOpaqueBorder},  {19, 5, kOpaqueBorder},
        {10, 10, kOpaqueBorder}, {39, 19, kOpaqueBorder},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(PixelAt(*picture, probe.x, probe.y), probe.pixel) << probe.x << "," << probe.y;
}

// A page below one pixel once divided by zero when the grid was counted; the cells it gives are
// one pixel each, and no cell past the last page is drawn.
TEST_F(PdfDocumentTest, PagesBelowOnePixelInAWideGrid) {
    auto document = Open("dots.pdf", "0.5 0.5\n0.5 0.5\n");
    ASSERT_NE(document, nullptr);
    const int loadsBefore = counters.PageLoads();
    // Cell sides of 0 are raised to one pixel, giving 1000 x 700 cells for two pages. A page of
    // one pixel is all border, hence the border colour at x 0 and 1.
    auto picture = document->ImageOfPage(0, 0, 0, 1000, 700);
    ASSERT_TRUE(picture) << picture.error().Text();
    EXPECT_EQ(picture->width, 1000);
    EXPECT_EQ(picture->height, 700);
    EXPECT_EQ(PixelAt(*picture, 0, 0), kOpaqueBorder);
    EXPECT_EQ(PixelAt(*picture, 1, 0), kOpaqueBorder);
    EXPECT_EQ(PixelAt(*picture, 2, 0), 0u);
    EXPECT_EQ(counters.PageLoads() - loadsBefore, 2);
}

TEST_F(PdfDocumentTest, PagesLoadOnceAndCloseWithTheDocument) {
    auto document = Open("three.pdf", "10 10\n10 10\n10 10\n");
    ASSERT_NE(document, nullptr);
    const int loadsBefore = counters.PageLoads();
    ASSERT_TRUE(document->ImageOfPage(0, 10, 10));
    ASSERT_TRUE(document->ImageOfPage(0, 10, 10));
    ASSERT_TRUE(document->ImageOfPage(1, 10, 10));
    ASSERT_TRUE(document->ImageOfPage(0, 10, 10));
    // Three drawings of page 0 and one of page 1 cost two loads, as a loaded handle is used again.
    EXPECT_EQ(counters.PageLoads() - loadsBefore, 2);
    EXPECT_EQ(counters.OpenHandles(), handlesBefore + 3);  // the document and two pages

    document->Close();
    EXPECT_FALSE(document->IsOpen());
    EXPECT_EQ(counters.OpenHandles(), handlesBefore);
    document->Close();  // a second close does nothing
    EXPECT_EQ(counters.OpenHandles(), handlesBefore);
    // A closed document loads no page.
    auto page = document->GetPage(2);
    // The entry is still found after closing, only without a handle. Page 2 was never drawn, so a
    // load attempted here would show in the counter.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Handle, nullptr);
    EXPECT_EQ(counters.PageLoads() - loadsBefore, 2);
}

// Goes without Close, so the destructor alone has to release both the page and the document.
TEST_F(PdfDocumentTest, ADocumentLetGoClosesItsHandles) {
    auto document = Open("one.pdf", "10 10\n");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->ImageOfPage(0, 10, 10));
    EXPECT_EQ(counters.OpenHandles(), handlesBefore + 2);
    document.reset();
    EXPECT_EQ(counters.OpenHandles(), handlesBefore);
}

TEST_F(PdfDocumentTest, PagesOutsideTheDocument) {
    auto document = Open("two.pdf", "10 10\n10 10\n");
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->GetPage(-1));
    EXPECT_FALSE(document->GetPage(2));
    EXPECT_FALSE(document->ImageOfPage(2, 10, 10));
    // A grid from page -1 would reach pages 0 and 1 in its later cells, yet it is refused: the
    // first index itself must lie in the document.
    EXPECT_FALSE(document->ImageOfPage(-1, 10, 10, 2, 2));

    EXPECT_FALSE(document->GotoPage(0));  // already there
    EXPECT_TRUE(document->GotoPage(1));
    EXPECT_EQ(document->CurrentPage(), 1);
    EXPECT_FALSE(document->GotoPage(2));
    EXPECT_FALSE(document->GotoPage(-1));
    // Refused jumps leave the current page where it was.
    EXPECT_EQ(document->CurrentPage(), 1);
}

TEST_F(PdfDocumentTest, ACanvasBeyondTheLimitIsRefused) {
    auto document = Open("one.pdf", "10 10\n");
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->ImageOfPage(0, 100000, 100000));
    // One side alone comes to 4e18 pixels, which still fits 64 bits, but the area doesn't; the
    // limit has to hold without relying on that product.
    EXPECT_FALSE(document->ImageOfPage(0, 2000000000, 2000000000, 2000000000, 2000000000));
    // Ten cells of 100 pixels each way make 1,000,000 pixels: refused at 99,999 and accepted when
    // the limit is exactly that number, so the limit is inclusive.
    EXPECT_FALSE(document->ImageOfPage(0, 100, 100, 10, 10, 99999));
    EXPECT_TRUE(document->ImageOfPage(0, 100, 100, 10, 10, 1000000));
}

}  // namespace
}  // namespace pdfview
