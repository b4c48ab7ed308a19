#pragma once
// The functions of the PDF rendering library the viewer calls, by their exported names, as plain C
// functions. Handles are opaque addresses; 0 stands for none. A pixel of a bitmap is four bytes:
// blue, green, red and a fourth the library ignores.

namespace pdfview {

#if defined(_WIN32) && !defined(_WIN64)
#define PDFVIEW_CALL __stdcall
#else
#define PDFVIEW_CALL
#endif

using PdfDocumentHandle = void*;
using PdfPageHandle = void*;
using PdfBitmapHandle = void*;

extern "C" {
using PdfInitLibraryFn = void(PDFVIEW_CALL*)();
// The path as UTF-8 text ended by a zero byte; no password.
using PdfLoadDocumentFn = PdfDocumentHandle(PDFVIEW_CALL*)(const char* path, const char* password);
using PdfGetPageCountFn = int(PDFVIEW_CALL*)(PdfDocumentHandle document);
using PdfGetPageSizeByIndexFn = int(PDFVIEW_CALL*)(PdfDocumentHandle document, int index,
                                                   double* width, double* height);
using PdfLoadPageFn = PdfPageHandle(PDFVIEW_CALL*)(PdfDocumentHandle document, int index);
using PdfClosePageFn = void(PDFVIEW_CALL*)(PdfPageHandle page);
using PdfCloseDocumentFn = void(PDFVIEW_CALL*)(PdfDocumentHandle document);
using PdfBitmapCreateFn = PdfBitmapHandle(PDFVIEW_CALL*)(int width, int height, int alpha);
using PdfBitmapFillRectFn = void(PDFVIEW_CALL*)(PdfBitmapHandle bitmap, int left, int top,
                                                int width, int height, unsigned long color);
using PdfRenderPageBitmapFn = void(PDFVIEW_CALL*)(PdfBitmapHandle bitmap, PdfPageHandle page,
                                                  int startX, int startY, int width, int height,
                                                  int rotation, int flags);
using PdfBitmapGetIntFn = int(PDFVIEW_CALL*)(PdfBitmapHandle bitmap);
using PdfBitmapGetBufferFn = void*(PDFVIEW_CALL*)(PdfBitmapHandle bitmap);
using PdfBitmapDestroyFn = void(PDFVIEW_CALL*)(PdfBitmapHandle bitmap);
}

// Every function the viewer needs; a library that lacks one is not used.
struct PdfFunctions {
    PdfInitLibraryFn initLibrary = nullptr;
    PdfLoadDocumentFn loadDocument = nullptr;
    PdfGetPageCountFn getPageCount = nullptr;
    PdfGetPageSizeByIndexFn getPageSizeByIndex = nullptr;
    PdfLoadPageFn loadPage = nullptr;
    PdfClosePageFn closePage = nullptr;
    PdfCloseDocumentFn closeDocument = nullptr;
    PdfBitmapCreateFn bitmapCreate = nullptr;
    PdfBitmapFillRectFn bitmapFillRect = nullptr;
    PdfRenderPageBitmapFn renderPageBitmap = nullptr;
    PdfBitmapGetIntFn bitmapGetWidth = nullptr;
    PdfBitmapGetIntFn bitmapGetHeight = nullptr;
    PdfBitmapGetIntFn bitmapGetStride = nullptr;
    PdfBitmapGetBufferFn bitmapGetBuffer = nullptr;
    PdfBitmapDestroyFn bitmapDestroy = nullptr;
};

}  // namespace pdfview
