#pragma once
// Image files through the Windows imaging component: decoding with the photo's EXIF orientation
// applied, encoding as JPEG (quality 90), PNG, BMP or GIF, scaling into a box, and shrinking an
// image file in place. Images are 32-bit BGRA pixels, rows top to bottom. Any thread; each call
// joins COM on its thread for its own duration.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "data/Error.h"
#include "data/Resample.h"
#include "kestrel/files/core/ImageFiles.h"

namespace kestrel {

// Decodes the first frame of image data, upright.
data::Result<data::PixelImage> DecodeImage(std::string_view bytes);
// Decodes an image file, upright; the error of reading or decoding.
data::Result<data::PixelImage> LoadImageFromFile(std::string_view path);
// The encoded bytes of an image.
data::Result<std::string> EncodeImage(const data::PixelImage& image, ImageEncoder encoder);
// Writes an image in the format its path's extension names ("image format <ext>" for others,
// with nothing written). The file is replaced whole: a failed encode leaves the old one.
data::Status SaveImageToFile(std::string_view path, const data::PixelImage& image);

// The image fitted into the box when the fit allows (see data::FitImageSize), else unchanged.
data::PixelImage ResizeImage(const data::PixelImage& image, data::PixelSize box, bool shrink,
                             bool grow);

// Shrinks an image file that holds more than `maxBytes` or is larger than `maxSize`, into
// `format` when one is given that differs from the extension (the old file is deleted only after
// the new one is written). The result is the image's path afterwards, and the error of decoding
// or writing (the path then is the old one, and the old file is as it was).
struct ConformResult {
    std::string path;
    data::Status status;
};
ConformResult ConformImage(std::string_view path, data::PixelSize maxSize, std::int64_t maxBytes,
                           std::string_view format);

// Whether the file holds an image with a positive size, and the decoder's name of its format
// ("jpeg", "png", "gif", "bmp", "tiff"); false and the empty text when it can't be read.
std::pair<bool, std::string> IsValidImageFile(std::string_view path);
// The stored size of an image file's first frame, read without decoding its pixels, so that a
// picture too large to decode can be refused by its size (the EXIF orientation may swap the
// sides, never the area).
data::Result<data::PixelSize> ImageFileSize(std::string_view path);

}  // namespace kestrel
