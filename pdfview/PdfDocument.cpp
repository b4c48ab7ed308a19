/*
 * Opens a PDF through the rendering library and turns its pages into RGBA pictures, either one
 * page or a grid of consecutive pages. Loading reads the page count and every page's size at once,
 * but a page's handle is fetched only when the page is first asked for and is then kept until the
 * document closes. A picture is made by drawing each page into a bitmap of the library and
 * converting that into the target image. The document must therefore stay open while page handles
 * are in use.
 */
#include "pdfview/PdfDocument.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "data/ScopeExit.h"
#include "pdfview/PixelConversion.h"

namespace pdfview {
namespace {

constexpr unsigned long kOpaqueWhite = 0xFFFFFFFF;

}  // namespace

// Goes by the extension alone, in either case: "Report.PDF" passes. A dot in a folder name doesn't
// count: in "a.pdf/readme" the dot at 1 lies before the name's start at 6.
bool IsDocument(std::string_view fileName) {
    const std::size_t nameStart = fileName.find_last_of("/\\") + 1;  // npos + 1 == 0
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart) return false;
    const std::string_view extension = fileName.substr(dot + 1);
    // The length must be checked first: the comparison reads as many characters from "pdf" as the
    // extension has.
    return extension.size() == 3 &&
           std::equal(extension.begin(), extension.end(), "pdf", [](char a, char b) {
               // std::tolower is undefined for negative values, which a plain char above 127 can
               // be.
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

Document::~Document() {
    Close();
}

data::Result<std::unique_ptr<Document>> Document::Load(std::shared_ptr<PdfLibrary> library,
                                                       std::string fileName) {
    if (!library) {
        return data::Fail(
            data::Error("no PDF library to open " + fileName, data::ErrorKind::NotFound));
    }
    std::unique_ptr<Document> document(new Document(library, std::move(fileName)));
    Document& d = *document;
    const bool opened = library->Exclusive([&d](const PdfFunctions& f) {
        // The path's bytes and a zero byte after them.
        std::vector<char> path(d.fileName_.begin(), d.fileName_.end());
        path.push_back('\0');
        d.handle_ = f.loadDocument(path.data(), nullptr);
        const int count = d.handle_ ? f.getPageCount(d.handle_) : 0;
        // A file that opens but reports no pages counts as a failure. It is closed here and the
        // handle cleared, so the destructor won't close it a second time.
        if (count <= 0) {
            if (d.handle_) f.closeDocument(d.handle_);
            d.handle_ = nullptr;
            return false;
        }
        d.pages_.resize(static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index) {
            Page& page = d.pages_[static_cast<std::size_t>(index)];
            f.getPageSizeByIndex(d.handle_, index, &page.Size.Width, &page.Size.Height);
        }
        return true;
    });
    if (!opened) return data::Fail(data::Error("PDF document " + d.fileName_ + " can't be opened"));
    return document;
}

// Pages go before the document they belong to. Clearing handle_ makes a second call do nothing, so
// the destructor may follow an explicit Close. The entries of pages_ stay, without handles.
void Document::Close() {
    if (!handle_) return;
    library_->Exclusive([this](const PdfFunctions& f) {
        for (Page& page : pages_) {
            if (page.Handle) f.closePage(page.Handle);
            page.Handle = nullptr;
        }
        f.closeDocument(handle_);
        handle_ = nullptr;
    });
}

// True only when the current page really changes; the page already shown gives false, just like an
// index out of range.
bool Document::GotoPage(int index) {
    if (index < 0 || index >= PageCount() || index == currentPage_) return false;
    currentPage_ = index;
    return true;
}

PageSize Document::SizeOf(int index) const {
    if (index < 0 || index >= PageCount()) return {};
    return pages_[static_cast<std::size_t>(index)].Size;
}

data::Result<Page> Document::GetPage(int index) {
    if (index < 0 || index >= PageCount()) {
        // The message counts pages from 1: index 4 is reported as page 5.
        return data::Fail(data::Error("page " + std::to_string(index + 1) + " of " +
                                          std::to_string(PageCount()) + " in " + fileName_,
                                      data::ErrorKind::NotFound));
    }
    Page& page = pages_[static_cast<std::size_t>(index)];
    // Loads the handle once and keeps it in pages_. If that fails the handle stays null, the call
    // still succeeds, and the next one tries again. The caller gets a copy of the entry, whose
    // handle is no longer valid after Close.
    if (handle_ && !page.Handle) {
        library_->Exclusive(
            [&](const PdfFunctions& f) { page.Handle = f.loadPage(handle_, index); });
    }
    return page;
}

// With `whole` set the converted bitmap replaces `target` and the offsets are unused; otherwise it
// is put into `target` at left and top, so `target` must already have its full size.
data::Status Document::DrawPage(PdfPageHandle page, int width, int height, data::PixelImage& target,
                                bool whole, int left, int top) {
    const PdfFunctions& f = library_->Functions();
    PdfBitmapHandle bitmap = f.bitmapCreate(width, height, 0);
    if (!bitmap) {
        return data::Fail(data::Error("no bitmap of " + std::to_string(width) + " x " +
                                      std::to_string(height) + " pixels"));
    }
    // The library's bitmap goes only after the conversion has joined its workers.
    const data::ScopeExit destroy([&] { f.bitmapDestroy(bitmap); });
    f.bitmapFillRect(bitmap, 0, 0, width, height, kOpaqueWhite);
    // A page whose handle could not be loaded stays white.
    if (page) f.renderPageBitmap(bitmap, page, 0, 0, width, height, 0, 0);
    // The stride is asked of the bitmap, as its rows may be longer than width * 4 bytes.
    const BgraBuffer buffer{f.bitmapGetBuffer(bitmap), f.bitmapGetWidth(bitmap),
                            f.bitmapGetHeight(bitmap), f.bitmapGetStride(bitmap)};
    if (!whole) return BufferAddRGBA(target, left, top, buffer);
    auto picture = BufferAsRGBA(buffer);
    if (!picture) return data::Fail(picture.error());
    target = std::move(*picture);
    return {};
}

data::Result<data::PixelImage> Document::ImageOfPage(int index, int cellWidth, int cellHeight,
                                                     int columns, int rows,
                                                     std::int64_t maxPixels) {
    // A side below one pixel is drawn as one.
    cellWidth = std::max(cellWidth, 1);
    cellHeight = std::max(cellHeight, 1);
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const std::int64_t canvasWidth = std::int64_t{cellWidth} * columns;
    const std::int64_t canvasHeight = std::int64_t{cellHeight} * rows;
    // Dividing avoids a product that could overflow, and the sides are at least 1, so the divisor
    // is never zero. Cells of 100 x 50 in 3 columns and 2 rows make 300 x 100: a limit of 30000
    // allows it (30000 / 100 = 300), 29999 doesn't.
    if (canvasWidth > maxPixels / canvasHeight || canvasWidth > std::numeric_limits<int>::max() ||
        canvasHeight > std::numeric_limits<int>::max()) {
        return data::Fail(data::Error("a picture of " + std::to_string(canvasWidth) + " x " +
                                      std::to_string(canvasHeight) + " pixels is too large"));
    }

    // Borrows GetPage's message for a bad index; past this check at least one cell is to be drawn.
    if (index < 0 || index >= PageCount()) return data::Fail(GetPage(index).error());

    data::PixelImage canvas;
    const bool grid = columns > 1 || rows > 1;
    // Only a grid needs its canvas beforehand; a single page brings its own picture. Cells that
    // stay undrawn keep their zero bytes.
    if (grid) {
        canvas.width = static_cast<int>(canvasWidth);
        canvas.height = static_cast<int>(canvasHeight);
        canvas.pixels.assign(static_cast<std::size_t>(canvasWidth * canvasHeight) * 4, 0);
    }
    data::Status last;
    bool drawn = false;
    // Row by row; no cell past the last page is drawn.
    const std::int64_t cells =
        std::min<std::int64_t>(std::int64_t{columns} * rows, std::int64_t{PageCount()} - index);
    // With 10 pages, index 8 and a 2 x 2 grid, only min(4, 2) = 2 cells are drawn.
    for (std::int64_t cell = 0; cell < cells; ++cell) {
        auto page = GetPage(static_cast<int>(index + cell));
        if (!page) {
            last = data::Status(data::Fail(page.error()));
            continue;
        }
        // In 3 columns, cell 5 lands in column 2 of row 1, both counted from 0.
        const int left = static_cast<int>(cell % columns) * cellWidth;
        const int top = static_cast<int>(cell / columns) * cellHeight;
        data::Status status =
            DrawPage(page->Handle, cellWidth, cellHeight, canvas, !grid, left, top);
        if (!status) {
            last = status;
            continue;
        }
        drawn = true;
    }
    // One drawn page is enough for success; the last error is reported only when every cell
    // failed.
    if (!drawn) return data::Fail(last ? data::Error("no page drawn") : last.error());
    return canvas;
}

}  // namespace pdfview
