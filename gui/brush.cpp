/*
 * Creates GDI brushes and wraps each handle in a Brush object. The New functions test the handle
 * before wrapping it, so a failed GDI call comes back as an error and no object is built around a
 * null handle. The null brush differs: it is one shared object, made on the first call and kept,
 * and failing to create it panics.
 */
#include "gui/brush.h"

namespace gui {
namespace {

class NullBrushImpl : public Brush {
  public:
    explicit NullBrushImpl(HBRUSH handle) : Brush(handle) {}
    // Shared by every window: never deleted.
    void Dispose() override {}
};

}  // namespace

void Brush::Dispose() {
    // The member is cleared as the handle is handed to GDI, so a later call, such as the
    // destructor's, finds null.
    if (hBrush_) ::DeleteObject(std::exchange(hBrush_, nullptr));
}

Brush* NullBrush() {
    static NullBrushImpl* brush = [] {
        LOGBRUSH lb{BS_NULL, 0, 0};
        HBRUSH handle = ::CreateBrushIndirect(&lb);
        if (!handle) data::Panic("failed to create null brush");
        return new NullBrushImpl(handle);  // lives for the program
    }();
    return brush;
}

gui::Color SystemColorBrush::Color() const {
    return gui::Color{static_cast<std::uint32_t>(::GetSysColor(sysColor_))};
}

data::Result<std::unique_ptr<SystemColorBrush>> NewSystemColorBrush(SystemColor sysColor) {
    HBRUSH handle = ::GetSysColorBrush(sysColor);
    if (!handle) return data::Fail("GetSysColorBrush failed");
    return std::make_unique<SystemColorBrush>(handle, sysColor);
}

data::Result<std::unique_ptr<SolidColorBrush>> NewSolidColorBrush(Color color) {
    LOGBRUSH lb{BS_SOLID, color.value, 0};
    HBRUSH handle = ::CreateBrushIndirect(&lb);
    if (!handle) return data::Fail("CreateBrushIndirect failed");
    return std::make_unique<SolidColorBrush>(handle, color);
}

data::Result<std::unique_ptr<BitmapBrush>> NewBitmapBrush(BitmapPtr bitmap) {
    if (!bitmap) return data::Fail("bitmap cannot be nil");
    HBRUSH handle = ::CreatePatternBrush(bitmap->Handle());
    if (!handle) return data::Fail("CreatePatternBrush failed");
    return std::make_unique<BitmapBrush>(handle, std::move(bitmap));
}

}  // namespace gui
