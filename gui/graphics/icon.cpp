/*
 * Loads icons from a file or from the program's resources, or builds them from an image, and
 * caches one HICON per DPI. The makers for files and resources go through newIcon, which loads
 * once so that a bad source fails at creation. Drawing turns the target size into a DPI, and
 * handleForDPIWithError finds or loads the icon for it. Sizes are held in 1/96 inch and become
 * pixels only when loading or drawing.
 */
#include "gui/graphics/icon.h"

#include <cmath>
#include <filesystem>

#include "gui/graphics/canvas.h"
#include "win/handles.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

// The system's small icon size at 96 DPI, read once and kept.
gui::Size DefaultIconSize() {
    static const gui::Size size{win::GetSystemMetricsForDpi(SM_CXSMICON, 96),
                                win::GetSystemMetricsForDpi(SM_CYSMICON, 96)};
    return size;
}

data::Result<IconPtr> newIcon(std::string filePath,
                              std::variant<std::monostate, std::wstring, int> res, gui::Size size) {
    // One zero dimension is enough to replace the whole size, so {} from the makers without a size
    // means the default.
    if (size.Width == 0 || size.Height == 0) size = DefaultIconSize();
    IconPtr icon(new Icon());
    icon->filePath_ = std::move(filePath);
    icon->res_ = std::move(res);
    icon->size96dpi_ = size;
    // Loads once at the DPI the system reports for no window, so a failure shows now.
    int dpi = static_cast<int>(win::GetDpiForWindow(nullptr));
    if (auto h = icon->handleForDPIWithError(dpi); !h) return std::unexpected(h.error());
    return icon;
}

data::Result<IconPtr> NewIconFromFile(const std::string& filePath) {
    return NewIconFromFileWithSize(filePath, {});
}
data::Result<IconPtr> NewIconFromFileWithSize(const std::string& filePath, gui::Size size) {
    return newIcon(filePath, std::monostate{}, size);
}
data::Result<IconPtr> NewIconFromResource(const std::string& name) {
    return NewIconFromResourceWithSize(name, {});
}
data::Result<IconPtr> NewIconFromResourceWithSize(const std::string& name, gui::Size size) {
    return newIcon({}, win::Wide(name), size);
}
data::Result<IconPtr> NewIconFromResourceId(int id) {
    return NewIconFromResourceIdWithSize(id, {});
}
data::Result<IconPtr> NewIconFromResourceIdWithSize(int id, gui::Size size) {
    return newIcon({}, id, size);
}

data::Result<HICON> createAlphaCursorOrIconFromBitmap(Bitmap& bmp, gui::Point hotspot, bool fIcon) {
    gui::Size s = bmp.Size();
    // CreateIconIndirect copies both bitmaps, so the mask can be deleted on return and the caller
    // still owns bmp.
    win::Bitmap mask(::CreateBitmap(s.Width, s.Height, 1, 1, nullptr));
    if (!mask) return data::Fail("CreateBitmap failed");
    ICONINFO ii{};
    ii.fIcon = fIcon;
    ii.xHotspot = static_cast<DWORD>(hotspot.X);
    ii.yHotspot = static_cast<DWORD>(hotspot.Y);
    ii.hbmMask = mask.get();
    ii.hbmColor = bmp.Handle();
    return ::CreateIconIndirect(&ii);
}

// Renders the image at the pixel size for dpi and files the icon under that DPI only; the size
// kept is the unscaled one. A 16 by 16 image at 144 DPI becomes a 24 by 24 bitmap.
data::Result<IconPtr> newIconFromImageForDPI(Image& image, int dpi) {
    gui::Size size96 = image.Size();
    auto bmp = NewBitmapFromImageWithSize(image, ScaleSize(size96, dpi / 96.0));
    if (!bmp) return std::unexpected(bmp.error());
    auto h = createAlphaCursorOrIconFromBitmap(**bmp, {}, true);
    (*bmp)->Dispose();
    if (!h) return std::unexpected(h.error());
    IconPtr icon(new Icon());
    icon->dpi2hIcon_[dpi].reset(*h);
    icon->size96dpi_ = size96;
    return icon;
}

void Icon::Dispose() {
    dpi2hIcon_.clear();
}

HICON Icon::handleForDPI(int dpi) {
    auto h = handleForDPIWithError(dpi);
    return h ? *h : nullptr;
}

data::Result<HICON> Icon::handleForDPIWithError(int dpi) {
    // The icon keeps ownership of the handle it returns, so callers must not destroy it.
    if (auto it = dpi2hIcon_.find(dpi); it != dpi2hIcon_.end()) return it->second.get();
    HINSTANCE module = nullptr;
    const wchar_t* name = nullptr;
    std::wstring path;
    UINT flags = 0;
    if (!filePath_.empty()) {
        std::error_code ec;
        auto abs = std::filesystem::absolute(std::filesystem::path(win::Wide(filePath_)), ec);
        if (ec) return data::Fail(ec.message());
        path = abs.wstring();
        // Points into path, which is declared outside this branch so that it lives until
        // LoadImageW has run.
        name = path.c_str();
        flags = LR_LOADFROMFILE;
    } else {
        module = ::GetModuleHandleW(nullptr);
        if (!module) return data::Fail(win::LastError("GetModuleHandle"));
        if (auto* s = std::get_if<std::wstring>(&res_))
            name = s->c_str();
        else if (auto* id = std::get_if<int>(&res_))
            name = MAKEINTRESOURCEW(*id);
    }
    // Fractions are dropped: 16 units at 110 DPI are 18.33, so 18 pixels.
    int w = static_cast<int>(std::trunc(size96dpi_.Width * dpi / 96.0));
    int h = static_cast<int>(std::trunc(size96dpi_.Height * dpi / 96.0));
    // A DPI of 0 or a tiny size ends up here and gets the default size instead.
    if (w == 0 || h == 0) {
        w = DefaultIconSize().Width;
        h = DefaultIconSize().Height;
        flags |= LR_DEFAULTSIZE;
    }
    auto icon = static_cast<HICON>(::LoadImageW(module, name, IMAGE_ICON, w, h, flags));
    if (!icon) return data::Fail(win::LastError("LoadImage"));
    // Stored only after a successful load, so a failure is tried again next time.
    dpi2hIcon_[dpi].reset(icon);
    return icon;
}

data::Status Icon::draw(HDC hdc, gui::Point location) {
    gui::Size s = ScaleSize(size96dpi_, DPIForHDC(hdc) / 96.0);
    return drawStretched(hdc, {location.X, location.Y, s.Width, s.Height});
}

data::Status Icon::drawStretched(HDC hdc, gui::Rectangle b) {
    // Works back from the target width to the DPI that yields it: a 16-unit icon drawn 24 pixels
    // wide asks for 24 * 96 / 16 = 144, which loads at 24 pixels. Height plays no part in the
    // choice.
    int dpi =
        size96dpi_.Width > 0 ? static_cast<int>(std::trunc(b.Width * 96.0 / size96dpi_.Width)) : 96;
    HICON h = handleForDPI(dpi);
    if (!::DrawIconEx(hdc, b.X, b.Y, h, b.Width, b.Height, 0, nullptr, DI_NORMAL))
        return data::Fail(win::LastError("DrawIconEx"));
    return {};
}

}  // namespace gui
