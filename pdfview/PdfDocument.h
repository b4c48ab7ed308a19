#pragma once
// An open PDF document: its page count, the size of every page in points (a point is a pixel at
// 100 %), the page the viewer shows first, and the library's page handles, loaded the first time
// a page is drawn and kept until the document closes, so that paging back and forth loads
// nothing twice. The document owns its handles: Close releases them, and so does destruction.
//
// Loading, closing and page loads take the library's lock; drawing does not. One thread uses a
// document at a time (the viewer's GUI thread).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/PixelImage.h"
#include "pdfview/PdfLibrary.h"

namespace pdfview {

// Whether a file name names a PDF document: the text after the last "." of its file name (after
// the last "/" or "\") is "pdf" in any letter case.
bool IsDocument(std::string_view fileName);

struct PageSize {
    double Width = 0, Height = 0;  // points
    bool operator==(const PageSize&) const = default;
};

struct Page {
    PageSize Size;
    PdfPageHandle Handle = nullptr;  // none while the page is not loaded
};

class Document {
  public:
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Opens a document: none, with an error, when there is no library, or when the library can't
    // open the file or finds no pages in it.
    [[nodiscard]] static data::Result<std::unique_ptr<Document>> Load(
        std::shared_ptr<PdfLibrary> library, std::string fileName);

    // Releases every loaded page, then the document; a closed document stays closed.
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    const std::string& FileName() const { return fileName_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    int CurrentPage() const { return currentPage_; }
    // Makes the page current when it lies in the document and differs from the current one.
    bool GotoPage(int index);
    PageSize SizeOf(int index) const;

    // The page entry, its handle loaded on first use while the document is open; none for an
    // index outside the document.
    [[nodiscard]] data::Result<Page> GetPage(int index);

    // The page `index` drawn at `cellWidth` x `cellHeight` pixels on white; with more than one
    // column or row, a grid of consecutive pages, row by row from the top, on a transparent
    // canvas whose cells past the last page stay transparent. Pictures are RGBA. Refused when the
    // canvas would exceed `maxPixels`.
    [[nodiscard]] data::Result<data::PixelImage> ImageOfPage(int index, int cellWidth,
                                                             int cellHeight, int columns = 1,
                                                             int rows = 1,
                                                             std::int64_t maxPixels = 256'000'000);

  private:
    Document(std::shared_ptr<PdfLibrary> library, std::string fileName)
        : library_(std::move(library)), fileName_(std::move(fileName)) {}

    // One page drawn on white: `whole` makes it the target picture, else it is drawn into the
    // target at left, top.
    [[nodiscard]] data::Status DrawPage(PdfPageHandle page, int width, int height,
                                        data::PixelImage& target, bool whole, int left, int top);

    std::shared_ptr<PdfLibrary> library_;
    std::string fileName_;
    PdfDocumentHandle handle_ = nullptr;
    std::vector<Page> pages_;
    int currentPage_ = 0;
};

}  // namespace pdfview
