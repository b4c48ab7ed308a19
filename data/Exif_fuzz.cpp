// Feeds arbitrary bytes to the photo readers: the EXIF reader (as a whole file and as a bare TIFF
// structure), the image-header reader and the frame counters. None may crash, hang or take
// unbounded memory, and every tag read must give its text and numbers.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/Exif.h"
#include "data/ImageFrames.h"

namespace {

void Use(const data::Exif& exif) {
    for (const auto& tag : exif.Tags()) {
        (void)tag.Text();
        (void)tag.Int();
        (void)tag.Real();
    }
    (void)exif.LatLong();
    (void)exif.Taken();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(bytes), size);
    if (auto exif = data::DecodeExif(file)) Use(*exif);
    if (auto exif = data::DecodeTiffExif(file)) Use(*exif);
    (void)data::ReadImageHeader(file);
    (void)data::GifFrameCount(file);
    (void)data::PngFrameCount(file);
    return 0;
}
