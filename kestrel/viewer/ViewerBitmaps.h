#pragma once
// The viewer's pictures as the toolkit's rasters: the imaging component decodes into blue,
// green, red, alpha; the PDF pages come as red, green, blue, alpha; a bitmap wants red, green,
// blue with the alpha premultiplied.

#include "data/PixelImage.h"
#include "gui/graphics/bitmap.h"

namespace kestrel {

// The picture as a raster of the same size; `bgra` names the picture's channel order.
gui::RgbaImage ViewerRaster(const data::PixelImage& picture, bool bgra);

}  // namespace kestrel
