// The stand-in PDF library the tests load in place of the real one (see StandInPdf.h).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <filesystem>
#endif

#include "pdfview/helpers/StandInPdf.h"

// C linkage keeps the exported names unmangled, so a test can look one up by a plain string such
// as "standin_page_loads". Default visibility keeps them exported even where the build hides
// symbols.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
#if defined(_WIN32)
#undef STANDIN_EXPORT
// Windows has no symbol visibility of that kind; a function there has to be marked for the DLL's
// export table.
#define STANDIN_EXPORT extern "C" __declspec(dllexport)
#endif

namespace {

using pdfview::standin::StandInBorderColor;
using pdfview::standin::StandInPageColor;

struct ToyPageSize {
    double width = 0, height = 0;
    bool broken = false;  // its page never loads
};
struct ToyDocument {
    std::vector<ToyPageSize> pages;
};
// The index is zero-based and is the part that rendering reads. The document pointer is borrowed:
// closing a page frees the page alone.
struct ToyPage {
    ToyDocument* document;
    int index;
};
// Four bytes per pixel, stored blue, green, red, alpha. The stride is in bytes and exceeds width *
// 4, so rows must be stepped by stride.
struct ToyBitmap {
    int width, height, stride;
    std::vector<std::uint8_t> bytes;
};

// One mutex guards all the fields. openHandles rises and falls, while pageLoads and inits only
// grow.
struct Library {
    std::mutex mutex;
    int openHandles = 0;
    int pageLoads = 0;
    int inits = 0;
    std::string lastPath;
};

Library& State() {
    static Library one;  // lives as long as the library is loaded
    return one;
}

// Takes the mutex itself, and std::mutex is not recursive, so a caller must have let go of it
// first. That is why FPDF_LoadPage ends its locked block before calling this.
void Count(int change) {
    std::lock_guard lock(State().mutex);
    State().openHandles += change;
}

// A file that cannot be opened gives the same empty text as an empty file; FPDF_LoadDocument then
// finds no first line and refuses it.
std::string ReadText(const std::string& utf8Path) {
#ifdef _WIN32
    // A narrow path would be read in the system's code page here, so the UTF-8 is converted
    // explicitly.
    std::ifstream in(std::filesystem::u8path(utf8Path), std::ios::binary);
#else
    std::ifstream in(utf8Path, std::ios::binary);
#endif
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pixels outside the bitmap are dropped, which lets the drawing functions take rectangles that
// overhang it. The lowest byte goes first: 0xFF112233 is stored as 33 22 11 FF.
void PutPixel(ToyBitmap& bitmap, int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return;
    std::uint8_t* p = bitmap.bytes.data() + static_cast<std::size_t>(y) * bitmap.stride +
                      static_cast<std::size_t>(x) * 4;
    p[0] = static_cast<std::uint8_t>(argb);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb >> 16);
    p[3] = static_cast<std::uint8_t>(argb >> 24);
}

}  // namespace

STANDIN_EXPORT void FPDF_InitLibrary() {
    std::lock_guard lock(State().mutex);
    ++State().inits;
}

// The path is recorded before any check, so a failed open shows in standin_last_path too. Any
// non-null password is refused, even an empty one.
STANDIN_EXPORT void* FPDF_LoadDocument(const char* path, const char* password) {
    {
        std::lock_guard lock(State().mutex);
        State().lastPath = path ? path : "";
    }
    if (!path || password) return nullptr;
    std::istringstream lines(ReadText(path));
    std::string line;
    // rfind from position 0 tests only the start of the line, so a trailing carriage return does
    // no harm.
    if (!std::getline(lines, line) || line.rfind("%toy-pdf", 0) != 0) return nullptr;
    auto* document = new ToyDocument;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        ToyPageSize page;
        std::string mark;
        // A line without two leading numbers is skipped and takes no page index.
        if (!(words >> page.width >> page.height)) continue;
        page.broken = (words >> mark) && mark == "broken";
        document->pages.push_back(page);
    }
    Count(+1);
    return document;
}

STANDIN_EXPORT int FPDF_GetPageCount(void* document) {
    return document ? static_cast<int>(static_cast<ToyDocument*>(document)->pages.size()) : 0;
}

// Broken pages still report their size. On failure the outputs are left untouched.
STANDIN_EXPORT int FPDF_GetPageSizeByIndex(void* document, int index, double* width,
                                           double* height) {
    auto* toy = static_cast<ToyDocument*>(document);
    if (!toy || index < 0 || index >= static_cast<int>(toy->pages.size())) return 0;
    *width = toy->pages[static_cast<std::size_t>(index)].width;
    *height = toy->pages[static_cast<std::size_t>(index)].height;
    return 1;
}

STANDIN_EXPORT void* FPDF_LoadPage(void* document, int index) {
    auto* toy = static_cast<ToyDocument*>(document);
    if (!toy || index < 0 || index >= static_cast<int>(toy->pages.size())) return nullptr;
    // Refused before either counter moves, so a broken page counts neither as a load nor as a
    // handle.
    if (toy->pages[static_cast<std::size_t>(index)].broken) return nullptr;
    {
        std::lock_guard lock(State().mutex);
        ++State().pageLoads;
    }
    Count(+1);
    return new ToyPage{toy, index};
}

STANDIN_EXPORT void FPDF_ClosePage(void* page) {
    if (!page) return;
    delete static_cast<ToyPage*>(page);
    Count(-1);
}

// Pages loaded from the document are not freed with it; each stays counted until its own
// FPDF_ClosePage.
STANDIN_EXPORT void FPDF_CloseDocument(void* document) {
    if (!document) return;
    delete static_cast<ToyDocument*>(document);
    Count(-1);
}

// The alpha argument has no effect. A width of 10 gives a stride of 52, and the 0x5A filling makes
// pixels that nobody painted stand out.
STANDIN_EXPORT void* FPDFBitmap_Create(int width, int height, int alpha) {
    if (width <= 0 || height <= 0) return nullptr;
    // Rows padded past their pixels, as a real library may do.
    const int stride = width * 4 + 12;
    auto* bitmap =
        new ToyBitmap{width, height, stride,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * height, 0x5A)};
    Count(+1);
    return bitmap;
}

// The colour is 0xAARRGGBB; the cast keeps its low 32 bits where unsigned long is wider. A width
// or height of zero or less paints nothing.
STANDIN_EXPORT void FPDFBitmap_FillRect(void* bitmap, int left, int top, int width, int height,
                                        unsigned long color) {
    auto* toy = static_cast<ToyBitmap*>(bitmap);
    if (!toy) return;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            PutPixel(*toy, x, y, static_cast<std::uint32_t>(color));
}

// The page is stretched over the given rectangle, whatever its own size. A rotation or flag other
// than 0 leaves the bitmap as it was.
STANDIN_EXPORT void FPDF_RenderPageBitmap(void* bitmap, void* page, int startX, int startY,
                                          int width, int height, int rotation, int flags) {
    auto* toy = static_cast<ToyBitmap*>(bitmap);
    auto* toyPage = static_cast<ToyPage*>(page);
    if (!toy || !toyPage || rotation != 0 || flags != 0) return;
    // Colours are numbered from 1 but indexes from 0: index 0 gives page 1, whose fill is
    // 0xFF6BF185.
    const std::uint32_t fill = 0xFF000000 | StandInPageColor(toyPage->index + 1);
    const std::uint32_t border = 0xFF000000 | StandInBorderColor;
    for (int y = startY; y < startY + height; ++y) {
        for (int x = startX; x < startX + width; ++x) {
            // Edges come from the requested rectangle, not the clipped one. With startX 5 and
            // width 4, columns 5 and 8 are border; a rectangle at most two pixels wide or high is
            // all border.
            const bool edge =
                x == startX || y == startY || x == startX + width - 1 || y == startY + height - 1;
            PutPixel(*toy, x, y, edge ? border : fill);
        }
    }
}

STANDIN_EXPORT int FPDFBitmap_GetWidth(void* bitmap) {
    return bitmap ? static_cast<ToyBitmap*>(bitmap)->width : 0;
}

STANDIN_EXPORT int FPDFBitmap_GetHeight(void* bitmap) {
    return bitmap ? static_cast<ToyBitmap*>(bitmap)->height : 0;
}

STANDIN_EXPORT int FPDFBitmap_GetStride(void* bitmap) {
    return bitmap ? static_cast<ToyBitmap*>(bitmap)->stride : 0;
}

// The bitmap keeps ownership; the pointer ends with FPDFBitmap_Destroy.
STANDIN_EXPORT void* FPDFBitmap_GetBuffer(void* bitmap) {
    return bitmap ? static_cast<ToyBitmap*>(bitmap)->bytes.data() : nullptr;
}

STANDIN_EXPORT void FPDFBitmap_Destroy(void* bitmap) {
    if (!bitmap) return;
    delete static_cast<ToyBitmap*>(bitmap);
    Count(-1);
}

STANDIN_EXPORT int standin_open_handles() {
    std::lock_guard lock(State().mutex);
    return State().openHandles;
}

STANDIN_EXPORT int standin_page_loads() {
    std::lock_guard lock(State().mutex);
    return State().pageLoads;
}

STANDIN_EXPORT int standin_inits() {
    std::lock_guard lock(State().mutex);
    return State().inits;
}

// The pointer leads into the shared string, so copy the text before the next FPDF_LoadDocument
// replaces it.
STANDIN_EXPORT const char* standin_last_path() {
    std::lock_guard lock(State().mutex);
    return State().lastPath.c_str();
}
