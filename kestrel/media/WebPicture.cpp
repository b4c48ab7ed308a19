#include "kestrel/media/WebPicture.h"

#include "data/Log.h"
#include "gui/graphics/image.h"

namespace kestrel {

bool ShowWebPicture(gui::ImageView& view, const std::string& path, bool fit) {
    // Smaller ones are the tracking pixels and empty answers some sites give for a logo.
    constexpr int kSmallestLogoSide = 10;
    auto picture = gui::NewImageFromFile(path);
    if (!picture) {
        data::Log("DisplayWebImage", "ERROR", picture.error().Text());
        return false;
    }
    const gui::Size size = (*picture)->Size();
    if (size.Width < kSmallestLogoSide || size.Height < kSmallestLogoSide) return false;
    view.SetMode(fit ? gui::ImageViewModeZoom : gui::ImageViewModeCenter);
    return static_cast<bool>(view.SetImage(*picture, true));
}

}  // namespace kestrel
