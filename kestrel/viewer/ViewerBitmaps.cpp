/*
 * Turns a picture of four bytes per pixel into the toolkit's raster in a single pass over the
 * bytes.
 */
#include "kestrel/viewer/ViewerBitmaps.h"

#include <cstddef>
#include <cstdint>

namespace kestrel {

gui::RgbaImage ViewerRaster(const data::PixelImage& picture, bool bgra) {
    gui::RgbaImage raster;
    raster.Width = picture.width;
    raster.Height = picture.height;
    raster.Pix.resize(picture.pixels.size());
    // Green and alpha sit at offsets 1 and 3 in both orders; only red and blue trade places.
    const std::size_t red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
    const std::uint8_t* from = picture.pixels.data();
    std::uint8_t* to = raster.Pix.data();
    for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
        const unsigned alpha = from[i + 3];
        // Opaque pixels, by far the most, need no arithmetic.
        const auto times = [alpha](std::uint8_t channel) {
            // Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives 25727 / 255 =
            // 100.
            return alpha == 255 ? channel
                                : static_cast<std::uint8_t>((channel * alpha + 127) / 255);
        };
        to[i] = times(from[i + red]);
        to[i + 1] = times(from[i + 1]);
        to[i + 2] = times(from[i + blue]);
        to[i + 3] = static_cast<std::uint8_t>(alpha);
    }
    return raster;
}

}  // namespace kestrel
