#pragma once
// The PDF rendering library, loaded at run time and bound by its exported names. The program
// loads it once at start from its resource folder (kPdfLibraryFileName) and keeps it for its whole
// run; the library is initialised on loading and never shut down. Without the library, or with
// one that lacks a function, nothing is bound: PDF files are then files the viewer can't open.
//
// Opening and closing documents and loading pages go through Exclusive, one caller at a time;
// rendering runs without it.

#include <memory>
#include <mutex>
#include <string>

#include "data/Error.h"
#include "data/SharedLibrary.h"
#include "pdfview/PdfApi.h"

namespace pdfview {

// The library's file in the program's resource folder.
inline constexpr const char* kPdfLibraryFileName = "qvn-pdf.dll";

class PdfLibrary {
  public:
    PdfLibrary(const PdfLibrary&) = delete;
    PdfLibrary& operator=(const PdfLibrary&) = delete;

    // Loads the library at `path` (UTF-8), binds every function and initialises it; the error
    // names the path and what was missing.
    [[nodiscard]] static data::Result<std::shared_ptr<PdfLibrary>> Load(const std::string& path);

    const PdfFunctions& Functions() const { return functions_; }

    template <class F>
    decltype(auto) Exclusive(F&& work) {
        std::lock_guard lock(mutex_);
        return work(functions_);
    }

  private:
    PdfLibrary(std::unique_ptr<data::SharedLibrary> module, PdfFunctions functions)
        : module_(std::move(module)), functions_(functions) {}

    std::unique_ptr<data::SharedLibrary> module_;
    PdfFunctions functions_;
    std::mutex mutex_;
};

}  // namespace pdfview
