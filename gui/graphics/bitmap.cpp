/*
 * Makes bitmaps from sizes, files, pixels, resources and windows, and draws them with per-pixel
 * alpha. Every maker, directly or through another, gets an HBITMAP and hands it to
 * newBitmapFromHBITMAP, which takes it over. Bitmap memory holds blue, green, red, alpha while
 * RgbaImage holds red, green, blue, alpha, so both conversions swap the outer colours. Blending
 * expects colours already multiplied by alpha. NewBitmapWithTransparentPixels and postProcess
 * share a convention: alpha 1 marks a pixel nothing has drawn on.
 */
#include "gui/graphics/bitmap.h"

#include <cmath>
#include <mutex>

#include "data/FileSystem.h"
#include "data/PngImage.h"
#include "data/Strings.h"
#include "gui/graphics/canvas.h"
#include "win/gdiplus.h"
#include "win/handles.h"
#include "win/user32.h"
#include "win/win.h"

// The few GDI+ flat procedures the bitmaps need.
extern "C" {
// GDI+ reads this as raw memory, so the order and types of the members must stay as its own
// startup structure has them.
struct KestrelGdiplusStartupInput {
    UINT32 GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};
int WINAPI GdiplusStartup(ULONG_PTR* token, const KestrelGdiplusStartupInput* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
int WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, void** bitmap);
int WINAPI GdipCreateHBITMAPFromBitmap(void* bitmap, HBITMAP* hbmReturn, DWORD background);
int WINAPI GdipDisposeImage(void* image);
}

namespace gui {
namespace {

// The caller owns the handle. A positive height makes the rows run bottom-up.
data::Result<HBITMAP> createDIBSection(gui::Size size) {
    win::WindowDC screen(nullptr);
    win::MemoryDC hdc(::CreateCompatibleDC(screen.get()));
    if (!hdc) return data::Fail("CreateCompatibleDC failed");
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = size.Width;
    bi.biHeight = size.Height;
    bi.biPlanes = 1;
    bi.biBitCount = 32;
    bi.biCompression = BI_RGB;
    // Four bytes a pixel, with no row padding: 100 by 20 gives 8000.
    bi.biSizeImage = static_cast<DWORD>(size.Width) * size.Height * 4;
    void* bits = nullptr;
    HBITMAP h = ::CreateDIBSection(hdc.get(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
    // CreateDIBSection can return this error code in place of a handle, so a null test alone would
    // let it through.
    if (!h || reinterpret_cast<INT_PTR>(h) == ERROR_INVALID_PARAMETER)
        return data::Fail("CreateDIBSection failed");
    return h;
}

// Reads every pixel of a bitmap as 32-bit bottom-up rows; fills info.
bool readPixels(HBITMAP hbmp, HDC screen, BITMAPINFO& info, std::vector<std::uint8_t>& buffer) {
    info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // With a bit count of 0 and no buffer, GetDIBits only fills in the header.
    if (!::GetDIBits(screen, hbmp, 0, 0, nullptr, &info, DIB_RGB_COLORS)) return false;
    // Asks for plain 32-bit pixels whatever format the query reported, so rows are exactly width *
    // 4 bytes.
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biBitCount = 32;
    int height = std::abs(info.bmiHeader.biHeight);
    // Positive means bottom-up: the first row of the buffer is the lowest of the picture. ToImage
    // relies on this.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(info.bmiHeader.biWidth) * height * 4;
    buffer.assign(info.bmiHeader.biSizeImage, 0);
    return ::GetDIBits(screen, hbmp, 0, height, buffer.data(), &info, DIB_RGB_COLORS) != 0;
}

}  // namespace

data::Result<BitmapPtr> newBitmapFromHBITMAP(HBITMAP handle) {
    // Owned from the first line, so the handle is deleted when GetObject fails; callers must not
    // free it themselves.
    win::Bitmap owned(handle);
    DIBSECTION ds{};
    if (!::GetObjectW(handle, sizeof ds, &ds)) return data::Fail("GetObject failed");
    // The sign of the height only tells the row order and is dropped: -64 gives 64.
    return std::make_shared<Bitmap>(
        owned.release(),
        gui::Size{ds.dsBmih.biWidth, static_cast<int>(std::abs(ds.dsBmih.biHeight))});
}

data::Result<BitmapPtr> NewBitmap(gui::Size size) {
    auto h = createDIBSection(size);
    if (!h) return std::unexpected(h.error());
    return newBitmapFromHBITMAP(*h);
}

data::Result<BitmapPtr> NewBitmapWithTransparentPixels(gui::Size size) {
    auto h = createDIBSection(size);
    if (!h) return std::unexpected(h.error());
    ::GdiFlush();
    DIBSECTION ds{};
    if (::GetObjectW(*h, sizeof ds, &ds) && ds.dsBm.bmBits) {
        auto* p = static_cast<std::uint8_t*>(ds.dsBm.bmBits);
        std::size_t n = static_cast<std::size_t>(size.Width) * size.Height;
        // Marks the alpha byte of each pixel, the fourth of four: pixel 2 has it at byte 11. GDI
        // drawing typically sets it to 0, which lets postProcess tell drawn pixels from untouched
        // ones.
        for (std::size_t i = 0; i < n; ++i)
            p[i * 4 + 3] = 1;
    }
    return newBitmapFromHBITMAP(*h);
}

data::Result<GdiplusSession> GdiplusSession::Start() {
    // Interface version 1. The output argument may be null only while the background thread is not
    // suppressed.
    KestrelGdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ULONG_PTR token = 0;
    if (int st = GdiplusStartup(&token, &input, nullptr); st != 0)
        return data::Fail("GdiplusStartup failed with status '" + win::GpStatusString(st) + "'");
    GdiplusSession session;
    session.token_ = token;
    return session;
}

GdiplusSession::~GdiplusSession() {
    // Token 0 means nothing was started, as in the empty session that ForProgram begins with.
    if (token_) GdiplusShutdown(token_);
}

data::Status GdiplusSession::ForProgram() {
    // Started at first use, ended when the program ends; a failed start is tried again next time.
    static std::mutex mutex;
    static GdiplusSession session;
    // Held across Start, so two threads cannot both start a session.
    std::lock_guard lock(mutex);
    if (session.token_) return {};
    auto started = Start();
    if (!started) return std::unexpected(started.error());
    session = std::move(*started);
    return {};
}

data::Result<BitmapPtr> NewBitmapFromFile(const std::string& filePath) {
    // The program's own icons are small PNG files: its reader decodes them without starting GDI+,
    // which costs milliseconds an image. Whatever the reader refuses goes to GDI+.
    if (data::AsciiLower(filePath).ends_with(".png")) {
        // The reader's error is dropped; if GDI+ fails too, the caller sees GDI+'s error.
        if (auto bitmap = detail::DecodePngFile(filePath)) return bitmap;
    }
    if (auto s = GdiplusSession::ForProgram(); !s) return std::unexpected(s.error());
    return detail::DecodeImageFile(filePath);
}

namespace detail {

data::Result<BitmapPtr> DecodePngFile(const std::string& filePath) {
    // Larger files are photos rather than icons: GDI+ reads those as fast.
    constexpr std::uint64_t kMaxFileSize = 32 << 20;
    // The limit works out at 33,554,432 bytes.
    auto file = data::ReadWholeFile(filePath, kMaxFileSize);
    if (!file) return std::unexpected(file.error());
    auto png = data::DecodePng(*file);
    if (!png) return std::unexpected(png.error());
    // Premultiplied as GDI+ hands its bitmaps over, rounded the same way.
    RgbaImage image{png->width, png->height, std::move(png->pixels)};
    for (std::size_t i = 0; i < image.Pix.size(); i += 4) {
        const unsigned alpha = image.Pix[i + 3];
        // At full alpha the formula gives the colour back unchanged, so the pixel is skipped.
        if (alpha == 255) continue;
        // Adding 127 rounds to nearest: 200 at alpha 128 is (25600 + 127) / 255 = 100. At alpha 0
        // every colour becomes 0.
        for (std::size_t c = i; c < i + 3; ++c)
            image.Pix[c] = static_cast<std::uint8_t>((image.Pix[c] * alpha + 127) / 255);
    }
    return NewBitmapFromImage(image);
}

// GDI+ must already be running; NewBitmapFromFile sees to that through ForProgram.
data::Result<BitmapPtr> DecodeImageFile(const std::string& filePath) {
    void* gpBitmap = nullptr;
    if (int st = GdipCreateBitmapFromFile(win::Wide(filePath).c_str(), &gpBitmap); st != 0)
        return data::Fail("GdipCreateBitmapFromFile failed with status '" +
                          win::GpStatusString(st) + "' for file '" + filePath + "'");
    HBITMAP hbmp = nullptr;
    int st = GdipCreateHBITMAPFromBitmap(gpBitmap, &hbmp, 0);
    // Freed before the status is tested, so the failing path releases it too.
    GdipDisposeImage(gpBitmap);
    if (st != 0)
        return data::Fail("GdipCreateHBITMAPFromBitmap failed with status '" +
                          win::GpStatusString(st) + "' for file '" + filePath + "'");
    return newBitmapFromHBITMAP(hbmp);
}

}  // namespace detail

// Copies the pixels as they are, so colours must already be multiplied by alpha, as DecodePngFile
// does.
data::Result<BitmapPtr> NewBitmapFromImage(const RgbaImage& image) {
    BITMAPV5HEADER bi{};
    bi.bV5Size = sizeof bi;
    bi.bV5Width = image.Width;
    // Negative means top-down, so the loop can write rows in the image's own order.
    bi.bV5Height = -image.Height;
    bi.bV5Planes = 1;
    bi.bV5BitCount = 32;
    bi.bV5Compression = BI_BITFIELDS;
    bi.bV5RedMask = 0x00FF0000;
    bi.bV5GreenMask = 0x0000FF00;
    bi.bV5BlueMask = 0x000000FF;
    bi.bV5AlphaMask = 0xFF000000;
    win::WindowDC screen(nullptr);
    void* bits = nullptr;
    HBITMAP h = ::CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
    if (!h || reinterpret_cast<INT_PTR>(h) == ERROR_INVALID_PARAMETER)
        return data::Fail("CreateDIBSection failed");
    auto* p = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const std::uint8_t* s = image.At(x, y);
            // Pixel 10, 20, 30, 255 is stored as 30, 20, 10, 255, which the masks above describe
            // on a little-endian machine.
            p[0] = s[2];
            p[1] = s[1];
            p[2] = s[0];
            p[3] = s[3];
            p += 4;
        }
    }
    return newBitmapFromHBITMAP(h);
}

namespace {
data::Result<BitmapPtr> fromResource(const wchar_t* res) {
    // A null name means the program's own executable, so resources of a DLL are not found here.
    HMODULE module = ::GetModuleHandleW(nullptr);
    if (!module) return data::Fail(win::LastError("GetModuleHandle"));
    // Zero width and height keep the resource's own size; the flag makes it a DIB section, whose
    // header newBitmapFromHBITMAP reads.
    auto h =
        static_cast<HBITMAP>(::LoadImageW(module, res, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!h) return data::Fail(win::LastError("LoadImage"));
    return newBitmapFromHBITMAP(h);
}
}  // namespace

data::Result<BitmapPtr> NewBitmapFromResource(const std::string& name) {
    return fromResource(win::Wide(name).c_str());
}

data::Result<BitmapPtr> NewBitmapFromResourceId(int id) {
    // The macro keeps only the low 16 bits, so ids must not exceed 65535.
    return fromResource(MAKEINTRESOURCEW(id));
}

data::Result<BitmapPtr> NewBitmapFromImageWithSize(Image& image, gui::Size size) {
    auto bmp = NewBitmapWithTransparentPixels(size);
    if (!bmp) return bmp;
    auto canvas = NewCanvasFromImage(**bmp);
    if (!canvas) return std::unexpected(canvas.error());
    gui::Size own = image.Size();
    // Picks the resolution at which the image's own width fills the target: 32 wide drawn to 48
    // gives 144 dpi, and the bounds below become 48 * 96 / 144 = 32. Only the width decides.
    int dpi = own.Width > 0 ? static_cast<int>(std::trunc(size.Width * 96.0 / own.Width)) : 96;
    // Strong shrinking truncates to 0, as 1 * 96 / 100 does, and the next division needs a
    // positive value.
    if (dpi <= 0) dpi = 96;
    (*canvas)->setDPI(dpi, dpi);
    (*bmp)->setDPI(dpi);
    gui::Rectangle bounds = ScaleRectangle({0, 0, size.Width, size.Height}, 96.0 / dpi);
    // The status is looked at only after the canvas is disposed of, so a failed draw releases it
    // as well.
    auto s = (*canvas)->DrawImageStretched(&image, bounds);
    (*canvas)->Dispose();
    if (!s) return std::unexpected(s.error());
    return bmp;
}

data::Result<BitmapPtr> NewBitmapFromWindow(HWND window) {
    win::WindowDC screen(nullptr);
    win::MemoryDC hdcMem(::CreateCompatibleDC(screen.get()));
    if (!hdcMem) return data::Fail("CreateCompatibleDC failed");
    RECT r;
    if (!::GetWindowRect(window, &r)) return data::Fail("GetWindowRect failed");
    win::Bitmap hbmp;
    {
        win::WindowDC wdc(window);
        hbmp.reset(::CreateCompatibleBitmap(wdc.get(), r.right - r.left, r.bottom - r.top));
    }
    if (!hbmp) return data::Fail("CreateCompatibleBitmap failed");
    {
        // The inner scope takes the bitmap out of the DC before its handle is passed on.
        const win::SelectedObject selected(hdcMem.get(), hbmp.get());
        // The window paints itself into the memory DC, frame and children included, rather than
        // being copied from the screen.
        win::SendMessage(window, WM_PRINT, reinterpret_cast<WPARAM>(hdcMem.get()),
                         PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | PRF_OWNED);
    }
    return newBitmapFromHBITMAP(hbmp.release());
}

void Bitmap::Dispose() {
    // Only the handle goes; size_ keeps its value.
    hBmp_.reset();
}

data::Status Bitmap::draw(HDC hdc, gui::Point location) {
    return drawStretched(hdc, {location.X, location.Y, size_.Width, size_.Height});
}

data::Status Bitmap::drawStretched(HDC hdc, gui::Rectangle bounds) {
    // Opacity 255 leaves the per-pixel alpha as the only transparency.
    return alphaBlendPart(hdc, bounds, {0, 0, size_.Width, size_.Height}, 255);
}

data::Status Bitmap::alphaBlendPart(HDC hdc, gui::Rectangle dst, gui::Rectangle src,
                                    std::uint8_t opacity) {
    win::WindowDC screen(nullptr);
    win::MemoryDC mem(::CreateCompatibleDC(screen.get()));
    if (!mem) return data::Fail("CreateCompatibleDC failed");
    // A bitmap can be selected into one DC at a time, so this fails while another still holds it.
    // Declared after mem, it is undone before that DC goes.
    const win::SelectedObject selected(mem.get(), hBmp_.get());
    if (!selected) return data::Fail("SelectObject failed");
    BLENDFUNCTION bf{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    if (!::GdiAlphaBlend(hdc, dst.X, dst.Y, dst.Width, dst.Height, mem.get(), src.X, src.Y,
                         src.Width, src.Height, bf))
        return data::Fail("AlphaBlend failed");
    return {};
}

// Turns the marks into real alpha: 0, 1 and 128 become 255, 0 and 128. Run it once per drawing,
// since a second run would turn the new 0 into 255. A failed read leaves the bitmap unchanged and
// is not reported.
void Bitmap::postProcess() {
    win::WindowDC screen(nullptr);
    BITMAPINFO info;
    std::vector<std::uint8_t> buffer;
    if (!readPixels(hBmp_.get(), screen.get(), info, buffer)) return;
    ::GdiFlush();
    for (std::size_t i = 3; i < buffer.size(); i += 4) {
        if (buffer[i] == 0)
            buffer[i] = 255;
        else if (buffer[i] == 1)
            buffer[i] = 0;
    }
    ::SetDIBits(screen.get(), hBmp_.get(), 0, info.bmiHeader.biHeight, buffer.data(), &info,
                DIB_RGB_COLORS);
}

data::Result<RgbaImage> Bitmap::ToImage() const {
    win::WindowDC screen(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    if (!::GetDIBits(screen.get(), hBmp_.get(), 0, 0, nullptr, &info, DIB_RGB_COLORS))
        return data::Fail("GetDIBits get bitmapinfo failed");
    std::vector<std::uint8_t> buffer;
    if (!readPixels(hBmp_.get(), screen.get(), info, buffer)) return data::Fail("GetDIBits failed");
    RgbaImage image;
    image.Width = info.bmiHeader.biWidth;
    image.Height = info.bmiHeader.biHeight;
    image.Pix.resize(static_cast<std::size_t>(image.Width) * image.Height * 4);
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* row = buffer.data() + static_cast<std::size_t>(y) * image.Width * 4;
        for (int x = 0; x < image.Width; ++x) {
            // Flips the bottom-up rows: with height 3, buffer row 0 lands on image row 2. Colours
            // stay multiplied by alpha.
            std::uint8_t* d = image.At(x, image.Height - 1 - y);
            const std::uint8_t* s = row + x * 4;
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    }
    return image;
}

}  // namespace gui
