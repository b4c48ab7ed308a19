#pragma once
// What the stand-in PDF library and its tests agree on.
//
// Its documents are text files: the line "%toy-pdf", then one line "<width> <height>" per page,
// in points, a third word "broken" making a page that never loads. It draws page n (1-based) filled
// with StandInPageColor(n), framed by a one-pixel border of StandInBorderColor, so that a probe of
// a picture finds every cell of a grid. Beside the library's functions it exports, for the tests:
//   int standin_open_handles(): documents, pages and bitmaps not yet released;
//   int standin_page_loads(): pages loaded since the library was loaded;
//   int standin_inits(): initialisations since then;
//   const char* standin_last_path(): the bytes of the last path given to open a document.

#include <cstdint>

namespace pdfview::standin {

// As 0x00RRGGBB.
constexpr std::uint32_t StandInPageColor(int page) {
    const auto n = static_cast<std::uint32_t>(page);
    return ((n * 67 + 40) & 0xFF) << 16 | ((n * 151 + 90) & 0xFF) << 8 | ((n * 229 + 160) & 0xFF);
}
constexpr std::uint32_t StandInBorderColor = 0x000000;

}  // namespace pdfview::standin
