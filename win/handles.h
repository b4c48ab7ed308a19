#pragma once
// Owners of Win32 handles: each frees its handle exactly once, when it goes out of scope or is
// reset. They move but do not copy.

#include <windows.h>

#include <commctrl.h>

#include <utility>

namespace win {

// A unique owner of a handle of type H, freed by Free::operator()(H).
template <class H, class Free>
class Unique {
  public:
    Unique() = default;
    explicit Unique(H handle) : handle_(handle) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& other) noexcept : handle_(std::exchange(other.handle_, H{})) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, H{}));
        return *this;
    }
    ~Unique() { reset(); }

    H get() const { return handle_; }
    explicit operator bool() const { return handle_ != H{}; }
    H release() { return std::exchange(handle_, H{}); }
    void reset(H handle = H{}) {
        H old = std::exchange(handle_, handle);
        if (old != H{}) Free{}(old);
    }

  private:
    H handle_{};
};

struct DestroyWindowFree {
    void operator()(HWND h) const { ::DestroyWindow(h); }
};
struct DeleteObjectFree {
    void operator()(HGDIOBJ h) const { ::DeleteObject(h); }
};
struct DestroyIconFree {
    void operator()(HICON h) const { ::DestroyIcon(h); }
};
struct DestroyMenuFree {
    void operator()(HMENU h) const { ::DestroyMenu(h); }
};
struct DeleteDCFree {
    void operator()(HDC h) const { ::DeleteDC(h); }
};
struct CloseHandleFree {
    void operator()(HANDLE h) const {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};
struct FreeLibraryFree {
    void operator()(HMODULE h) const { ::FreeLibrary(h); }
};
struct DeleteEnhMetaFileFree {
    void operator()(HENHMETAFILE h) const { ::DeleteEnhMetaFile(h); }
};
struct GlobalFreeFree {
    void operator()(HGLOBAL h) const { ::GlobalFree(h); }
};
struct ImageListDestroyFree {
    void operator()(HIMAGELIST h) const { ::ImageList_Destroy(h); }
};

using OwnedWindow = Unique<HWND, DestroyWindowFree>;
using GdiObject = Unique<HGDIOBJ, DeleteObjectFree>;
using Font = Unique<HFONT, DeleteObjectFree>;
using Bitmap = Unique<HBITMAP, DeleteObjectFree>;
using Brush = Unique<HBRUSH, DeleteObjectFree>;
using Pen = Unique<HPEN, DeleteObjectFree>;
using Region = Unique<HRGN, DeleteObjectFree>;
using Icon = Unique<HICON, DestroyIconFree>;
using Menu = Unique<HMENU, DestroyMenuFree>;
using MemoryDC = Unique<HDC, DeleteDCFree>;
using KernelHandle = Unique<HANDLE, CloseHandleFree>;
using Module = Unique<HMODULE, FreeLibraryFree>;
using EnhMetaFile = Unique<HENHMETAFILE, DeleteEnhMetaFileFree>;
using ImageList = Unique<HIMAGELIST, ImageListDestroyFree>;
using GlobalMemory = Unique<HGLOBAL, GlobalFreeFree>;

// The device context of a window (GetDC), released with ReleaseDC.
class WindowDC {
  public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), hdc_(::GetDC(hwnd)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (hdc_) ::ReleaseDC(hwnd_, hdc_);
    }
    HDC get() const { return hdc_; }
    explicit operator bool() const { return hdc_ != nullptr; }

  private:
    HWND hwnd_;
    HDC hdc_;
};

// A paint session of WM_PAINT: BeginPaint now, EndPaint at the end of the scope.
class PaintDC {
  public:
    explicit PaintDC(HWND hwnd) : hwnd_(hwnd), hdc_(::BeginPaint(hwnd, &ps_)) {}
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    ~PaintDC() {
        if (hdc_) ::EndPaint(hwnd_, &ps_);
    }
    HDC get() const { return hdc_; }
    const PAINTSTRUCT& info() const { return ps_; }

  private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC hdc_;
};

// An object selected into a device context; the previous object is selected back at the end.
class SelectedObject {
  public:
    SelectedObject(HDC hdc, HGDIOBJ object) : hdc_(hdc), old_(::SelectObject(hdc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (*this) ::SelectObject(hdc_, old_);
    }
    // False when the object could not be selected.
    explicit operator bool() const { return old_ && old_ != HGDI_ERROR; }

  private:
    HDC hdc_;
    HGDIOBJ old_;
};

}  // namespace win
