#pragma once
// The tests' hold on the stand-in PDF library: its path, toy documents written to disk, its
// counters read back, and the colours of a picture's pixels.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "data/PixelImage.h"
#include "data/SharedLibrary.h"
#include "pdfview/helpers/StandInPdf.h"

namespace pdfview::test {

// On Windows the stand-in lies beside the test program, where the loader looks first.
inline std::string StandInPath() {
#ifdef _WIN32
    return KESTREL_PDF_STANDIN;
#else
    return std::string(KESTREL_PDF_STANDIN_DIR) + "/" + KESTREL_PDF_STANDIN;
#endif
}

inline std::filesystem::path Utf8Path(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// A toy document: "%toy-pdf", then a line per page.
inline void WriteToyDocument(const std::string& utf8Path, std::string_view pageLines) {
    std::ofstream(Utf8Path(utf8Path), std::ios::binary) << "%toy-pdf\n" << pageLines;
}

// The stand-in's counters, read through a hold of its own on the library (the same module as
// the binding's, so the same state).
class StandInCounters {
  public:
    StandInCounters() {
        auto opened = data::SharedLibrary::Open(StandInPath());
        if (opened) library_ = std::move(*opened);
    }
    bool Loaded() const { return library_ != nullptr; }
    int OpenHandles() const { return Call<int>("standin_open_handles"); }
    int PageLoads() const { return Call<int>("standin_page_loads"); }
    int Inits() const { return Call<int>("standin_inits"); }
    std::string LastPath() const { return Call<const char*>("standin_last_path"); }

  private:
    template <class R>
    R Call(const char* name) const {
        auto fn = reinterpret_cast<R (*)()>(library_->Find(name));
        return fn();
    }
    std::unique_ptr<data::SharedLibrary> library_;
};

// A pixel as 0xAARRGGBB.
inline std::uint32_t PixelAt(const data::PixelImage& picture, int x, int y) {
    const std::uint8_t* p =
        picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

inline std::uint32_t OpaquePage(int page) {
    return 0xFF000000 | standin::StandInPageColor(page);
}
inline constexpr std::uint32_t kOpaqueBorder = 0xFF000000 | standin::StandInBorderColor;

}  // namespace pdfview::test
