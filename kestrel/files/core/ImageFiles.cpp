/*
 * Answers questions about image files, turns pixels upright and plans how a file is shrunk, all
 * without encoding or writing anything. The encoder is chosen by extension, validity by the data's
 * header, and page counts by extension and then the file's content. PlanConformImage only
 * describes a write, which is left to its caller. The functions share no changing state and can be
 * called in any order.
 */
#include "kestrel/files/core/ImageFiles.h"

#include "data/Exif.h"
#include "data/FileSystem.h"
#include "data/ImageFrames.h"
#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel {

namespace {

// Animations larger than this are not counted (the viewer then shows a still).
constexpr std::uint64_t kMaxAnimationBytes = 256 * 1024 * 1024;

}  // namespace

data::Result<ImageEncoder> ImageEncoderFor(std::string_view path) {
    // The comparisons use lower-case names, so they rely on SplitPath giving the extension in
    // lower case; that is how "C:\x.JPG" becomes Jpeg.
    const std::string ext = data::SplitPath(path).Extension;
    if (ext == "jpg" || ext == "jpeg") return ImageEncoder::Jpeg;
    if (ext == "png") return ImageEncoder::Png;
    if (ext == "bmp") return ImageEncoder::Bmp;
    if (ext == "gif") return ImageEncoder::Gif;
    return data::Fail("image format ", ext);
}

std::pair<bool, std::string> IsValidImage(std::string_view bytes) {
    auto header = data::ReadImageHeader(bytes);
    if (!header) return {false, {}};
    // Only JPEG is renamed, to the short form used as a file extension; the other format names
    // pass through.
    return {true, header->format == "jpeg" ? "jpg" : header->format};
}

std::int64_t GifPageCount(std::string_view path) {
    if (!data::StringEndsWith(path, ".gif")) return 0;
    auto file = data::ReadWholeFile(path, kMaxAnimationBytes);
    // A failed read gives 0, just as a wrong ending does, so a caller cannot tell the two apart.
    return file ? data::GifFrameCount(*file) : 0;
}

std::int64_t PngPageCount(std::string_view path) {
    if (!data::StringEndsWith(path, ".png")) return 0;
    auto file = data::ReadWholeFile(path, kMaxAnimationBytes);
    return file ? data::PngFrameCount(*file) : 0;
}

std::int64_t FilePageCount(std::string_view path) {
    // An unreadable GIF also gives 0 here, but PngPageCount then turns the name down by its ending
    // and does not read the file again.
    if (auto count = GifPageCount(path)) return count;
    return PngPageCount(path);
}

data::PixelImage OrientImage(const data::PixelImage& image, std::int64_t orientation) {
    if (orientation < 2 || orientation > 8) return image;
    const int w = image.width, h = image.height;
    // Codes 5 to 8 swap the axes: a 3 x 2 image comes out 2 x 3.
    const bool turned = orientation >= 5;
    data::PixelImage out;
    out.width = turned ? h : w;
    out.height = turned ? w : h;
    out.pixels.resize(image.pixels.size());
    // Walks the places of the result and looks up the source pixel for each, so every place is
    // filled exactly once.
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2:
                    sx = w - 1 - x;
                    break;
                case 3:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case 4:
                    sy = h - 1 - y;
                    break;
                case 5:
                    sx = y, sy = x;
                    break;
                case 6:
                    // With a 3 x 2 image, result (0, 0) reads source (0, 1), pixel 3, and result
                    // (1, 0) reads source (0, 0), pixel 0, so the first row is 3 0.
                    sx = y, sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y, sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y, sy = x;
                    break;
            }
            // Source rows are w pixels long and result rows out.width, which differ once the axes
            // are swapped. The cast comes before the multiplication so that large offsets are not
            // computed in int.
            const std::size_t from = (static_cast<std::size_t>(sy) * w + sx) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * out.width + x) * 4;
            for (int c = 0; c < 4; ++c)
                out.pixels[to + c] = image.pixels[from + c];
        }
    }
    return out;
}

ConformPlan PlanConformImage(std::string_view path, std::int64_t fileBytes, data::PixelSize image,
                             data::PixelSize maxSize, std::int64_t maxBytes,
                             std::string_view format) {
    ConformPlan plan;
    plan.path = std::string(path);
    // All the limits are inclusive, and an image within them stays as it is even when another
    // format is asked for.
    if (fileBytes <= maxBytes && image.width <= maxSize.width && image.height <= maxSize.height)
        return plan;
    plan.size = data::FitImageSize(image, maxSize, true, false);
    const data::PathParts parts = data::SplitPath(path);
    if (!format.empty() && format != parts.Extension) {
        plan.write = true;
        plan.path = parts.Folder + parts.Separator + parts.Name + "." + std::string(format);
        plan.deleteOld = true;
    } else if (plan.size) {
        plan.write = true;
    }
    return plan;
}

}  // namespace kestrel
