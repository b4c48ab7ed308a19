#pragma once
// The rules of the image helpers that need no codec: which encoder a file name asks for, whether
// data is an image, and the frame counts of animated GIF and PNG files.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "data/Error.h"

namespace kestrel {

enum class ImageEncoder { Jpeg, Png, Bmp, Gif };
// The encoder for a path's extension (letter case aside): "jpg"/"jpeg" JPEG (quality 90), "png",
// "bmp", "gif"; any other the error "image format <ext>", before anything is written.
data::Result<ImageEncoder> ImageEncoderFor(std::string_view path);
inline constexpr int kJpegQuality = 90;

// Whether data is an image with a positive size, and its format ("jpg" for JPEG data, "png",
// "gif", "bmp", "tiff", "webp"); false and the empty text otherwise.
std::pair<bool, std::string> IsValidImage(std::string_view bytes);

// Frame counts of image files: 0 unless the name ends in ".gif" (".png"), letter case aside, and
// 0 when the file cannot be read. A still image counts 1.
std::int64_t GifPageCount(std::string_view path);
std::int64_t PngPageCount(std::string_view path);
// The GIF count when it is not 0, else the PNG count.
std::int64_t FilePageCount(std::string_view path);

}  // namespace kestrel
