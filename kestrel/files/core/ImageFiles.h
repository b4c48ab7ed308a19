#pragma once
// The rules of the image helpers that need no codec: which encoder a file name asks for, whether
// data is an image, and the frame counts of animated GIF and PNG files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/Error.h"
#include "data/Resample.h"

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

// What shrinking an image file to limits does: nothing, or write the image (scaled to `size` when
// set) to `path`, deleting the old file afterwards when the path changed. An image that is too
// large in bytes or pixels is fitted into the maximum size, never enlarged; a format other than
// the file's extension writes a new file of that format. The caller encodes first and writes the
// bytes atomically, so a failed encode leaves the original as it was, and deletes the old file
// only after the new one is written.
struct ConformPlan {
    bool write = false;
    std::string path;
    std::optional<data::PixelSize> size;
    bool deleteOld = false;
    bool operator==(const ConformPlan&) const = default;
};
// The image as it is to be shown for an EXIF orientation code (1 to 8: as stored, mirrored,
// turned half, flipped, transposed, turned a quarter clockwise, transversed, turned a quarter
// counter-clockwise); any other code leaves it as it is.
data::PixelImage OrientImage(const data::PixelImage& image, std::int64_t orientation);

ConformPlan PlanConformImage(std::string_view path, std::int64_t fileBytes, data::PixelSize image,
                             data::PixelSize maxSize, std::int64_t maxBytes,
                             std::string_view format);

}  // namespace kestrel
