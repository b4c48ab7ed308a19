#pragma once
// Icons, loaded per DPI from a file or a resource of the program, or made from any image.

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "gui/graphics/bitmap.h"
#include "gui/graphics/image.h"
#include "win/handles.h"

namespace gui {

class Icon : public Image {
  public:
    ~Icon() override { Dispose(); }
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;

    // Destroys every handle loaded.
    void Dispose() override;
    // In 1/96 inch.
    gui::Size Size() const override { return size96dpi_; }
    data::Status draw(HDC hdc, gui::Point location) override;
    data::Status drawStretched(HDC hdc, gui::Rectangle bounds) override;

    // The handle for a DPI, loaded on first use; null when it cannot be loaded.
    HICON handleForDPI(int dpi);
    data::Result<HICON> handleForDPIWithError(int dpi);
    const std::string& FilePath() const { return filePath_; }

  private:
    friend data::Result<std::shared_ptr<Icon>> newIcon(
        std::string filePath, std::variant<std::monostate, std::wstring, int> res, gui::Size size);
    friend data::Result<std::shared_ptr<Icon>> newIconFromImageForDPI(Image& image, int dpi);
    Icon() = default;

    std::string filePath_;
    std::variant<std::monostate, std::wstring, int> res_;
    std::map<int, win::Icon> dpi2hIcon_;
    gui::Size size96dpi_;
};

using IconPtr = std::shared_ptr<Icon>;

// The small-icon size at 96 DPI (16 x 16 on a standard system).
gui::Size DefaultIconSize();

// A size with a zero width or height means DefaultIconSize. Each loads the icon once.
data::Result<IconPtr> NewIconFromFile(const std::string& filePath);
data::Result<IconPtr> NewIconFromFileWithSize(const std::string& filePath, gui::Size size);
data::Result<IconPtr> NewIconFromResource(const std::string& name);
data::Result<IconPtr> NewIconFromResourceWithSize(const std::string& name, gui::Size size);
data::Result<IconPtr> NewIconFromResourceId(int id);
data::Result<IconPtr> NewIconFromResourceIdWithSize(int id, gui::Size size);
// Renders the image at its size for the DPI and makes an icon of it.
data::Result<IconPtr> newIconFromImageForDPI(Image& image, int dpi);
// An icon (fIcon) or a cursor with that hotspot from a 32-bit bitmap with alpha; null when Windows
// refuses.
data::Result<HICON> createAlphaCursorOrIconFromBitmap(Bitmap& bmp, gui::Point hotspot, bool fIcon);

}  // namespace gui
