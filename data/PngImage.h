#pragma once
// A reader of plain PNG images: the program's own small icons and pictures are read with it
// instead of the system's image codecs, which are slow to start.

#include <cstdint>
#include <string_view>

#include "data/Error.h"
#include "data/PixelImage.h"

namespace data {

// Sides and pixel counts above these are refused before anything is inflated.
inline constexpr int kMaxPngSide = 16384;
inline constexpr std::int64_t kMaxPngPixels = std::int64_t(64) << 20;

// Decodes PNG data into straight (not premultiplied) red, green, blue and alpha bytes, rows top to
// bottom. Reads 8 bits a sample in every colour type (grey, grey with alpha, RGB, RGBA, palette),
// with the transparency of a "tRNS" chunk, all row filters and image data split over any number of
// chunks. Signature, chunk lengths, checksums and the header are checked and the inflated data
// must have exactly the size the header gives. Images it does not read (interlaced, 16 bits or
// fewer than 8 bits a sample, unknown critical chunks, a gamma other than the usual 1/2.2, which
// other decoders correct) give an error whose text holds "unsupported"; the caller then hands the
// file to a complete decoder.
Result<PixelImage> DecodePng(std::string_view file);

// Encodes red, green, blue and alpha bytes as a PNG file of 8 bits a sample: RGB when every pixel
// is opaque, else RGBA. Each row takes the filter whose output is smallest as signed bytes (the
// usual choice of encoders), and the whole is deflated at zlib's default level.
Result<std::string> EncodePng(const PixelImage& image);

}  // namespace data
