/*
 * Counts the frames of GIF and PNG data by walking the block structure, without decoding pixels.
 * Both functions return 0 for a foreign signature. On damaged or cut-off data the GIF count keeps
 * the frames completed so far, while a PNG without a usable acTL chunk counts as 1.
 */
#include "data/ImageFrames.h"

namespace data {
namespace {

// The cast keeps bytes from 0x80 up from turning negative where char is signed.
unsigned Byte(std::string_view data, std::size_t at) {
    return static_cast<unsigned char>(data[at]);
}

// Skips a run of GIF sub-blocks starting at `at`; the position after the terminating empty block,
// or npos when the data ends first.
std::size_t SkipSubBlocks(std::string_view file, std::size_t at) {
    while (at < file.size()) {
        const unsigned length = Byte(file, at);
        if (length == 0) return at + 1;
        at += 1 + std::size_t(length);
    }
    return std::string_view::npos;
}

}  // namespace

std::int64_t GifFrameCount(std::string_view file) {
    // 13 bytes are the signature (6) and the screen descriptor (7), so reading the flags at 10 is
    // in range.
    if (file.size() < 13 || !(file.starts_with("GIF87a") || file.starts_with("GIF89a"))) return 0;
    std::size_t at = 13;
    const unsigned flags = Byte(file, 10);
    // The low three bits give the size: 0 means 2 colours or 6 bytes, 7 means 256 colours or 768
    // bytes.
    if (flags & 0x80) at += 3 * (std::size_t(1) << ((flags & 7) + 1));  // global colour table
    std::int64_t frames = 0;
    while (at < file.size()) {
        switch (Byte(file, at)) {
            case 0x3B:  // trailer
                return frames;
            case 0x21:  // extension: label, then sub-blocks
                if (at + 2 > file.size()) return frames;
                at = SkipSubBlocks(file, at + 2);
                break;
            case 0x2C: {  // image descriptor, optional local colour table, LZW size, data
                if (at + 10 > file.size()) return frames;
                const unsigned local = Byte(file, at + 9);
                at += 10;
                if (local & 0x80) at += 3 * (std::size_t(1) << ((local & 7) + 1));
                if (at >= file.size()) return frames;
                // The extra 1 steps over the LZW size byte.
                at = SkipSubBlocks(file, at + 1);
                if (at == std::string_view::npos) return frames;
                ++frames;
                break;
            }
            default:
                return frames;
        }
        if (at == std::string_view::npos) return frames;
    }
    return frames;
}

std::int64_t PngFrameCount(std::string_view file) {
    constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    if (!file.starts_with(signature)) return 0;
    std::size_t at = signature.size();
    while (at + 8 <= file.size()) {
        const std::uint32_t length = Byte(file, at) << 24 | Byte(file, at + 1) << 16 |
                                     Byte(file, at + 2) << 8 | Byte(file, at + 3);
        const auto type = file.substr(at + 4, 4);
        // Subtracting can't wrap, as the loop ensures at + 8 <= size; adding length to at could on
        // 32 bits.
        if (length > file.size() - at - 8) break;
        if (type == "acTL" && length >= 8) {
            const std::uint32_t frames = Byte(file, at + 8) << 24 | Byte(file, at + 9) << 16 |
                                         Byte(file, at + 10) << 8 | Byte(file, at + 11);
            return frames == 0 ? 1 : frames;
        }
        if (type == "IDAT" || type == "IEND") break;  // acTL must come before the image data
        // 12 is length, type and checksum at 4 bytes each: a 13-byte chunk at 8 leads to 33.
        at += 12 + std::size_t(length);
    }
    return 1;
}

}  // namespace data
