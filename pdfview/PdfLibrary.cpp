/*
 * Opens the PDF library, looks up each function the viewer calls and hands out a PdfLibrary only
 * when all were found. Names that can't be bound are gathered first, so that a single error lists
 * them all. Initialisation comes last, when the function table is complete.
 */
#include "pdfview/PdfLibrary.h"

#include <string_view>

namespace pdfview {
namespace {

// Binds one function; the names of those the library lacks are collected in `missing`.
template <class Fn>
void Bind(const data::SharedLibrary& module, std::string_view name, Fn& target,
          std::string& missing) {
    // The cast takes the function type from the target field, and nothing checks it against the
    // library. A name paired with the wrong field compiles and goes wrong only when called.
    target = reinterpret_cast<Fn>(module.Find(name));
    if (target) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
}

}  // namespace

data::Result<std::shared_ptr<PdfLibrary>> PdfLibrary::Load(const std::string& path) {
    auto module = data::SharedLibrary::Open(path);
    if (!module) return data::Fail(module.error());
    PdfFunctions f;
    std::string missing;
    const data::SharedLibrary& m = **module;
    Bind(m, "FPDF_InitLibrary", f.initLibrary, missing);
    Bind(m, "FPDF_LoadDocument", f.loadDocument, missing);
    Bind(m, "FPDF_GetPageCount", f.getPageCount, missing);
    Bind(m, "FPDF_GetPageSizeByIndex", f.getPageSizeByIndex, missing);
    Bind(m, "FPDF_LoadPage", f.loadPage, missing);
    Bind(m, "FPDF_ClosePage", f.closePage, missing);
    Bind(m, "FPDF_CloseDocument", f.closeDocument, missing);
    Bind(m, "FPDFBitmap_Create", f.bitmapCreate, missing);
    Bind(m, "FPDFBitmap_FillRect", f.bitmapFillRect, missing);
    Bind(m, "FPDF_RenderPageBitmap", f.renderPageBitmap, missing);
    Bind(m, "FPDFBitmap_GetWidth", f.bitmapGetWidth, missing);
    Bind(m, "FPDFBitmap_GetHeight", f.bitmapGetHeight, missing);
    Bind(m, "FPDFBitmap_GetStride", f.bitmapGetStride, missing);
    Bind(m, "FPDFBitmap_GetBuffer", f.bitmapGetBuffer, missing);
    Bind(m, "FPDFBitmap_Destroy", f.bitmapDestroy, missing);
    if (!missing.empty()) {
        return data::Fail(
            data::Error("PDF library " + path + " lacks " + missing, data::ErrorKind::NotFound));
    }
    // The constructor is private, so std::make_shared can't reach it. The module moves in with the
    // table, keeping the library open as long as its function pointers are in use.
    std::shared_ptr<PdfLibrary> library(new PdfLibrary(std::move(*module), f));
    library->Exclusive([](const PdfFunctions& functions) { functions.initLibrary(); });
    return library;
}

}  // namespace pdfview
