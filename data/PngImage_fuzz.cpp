// Feeds arbitrary bytes to the PNG reader. It may refuse them but never crash, hang, read outside
// the input or take memory beyond what the image needs, and what it reads has the size its header
// gives. Checksums and deflate streams stop most mutations early, so every input is tried three
// ways: as it is, with its chunk checksums made right, and as the parts of an image (header,
// palette, transparency, rows) that the target puts together with valid checksums and deflated
// rows.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/PngImage.h"

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

void Check(std::string_view file) {
    auto image = data::DecodePng(file);
    if (!image) return;
    if (image->width <= 0 || image->height <= 0 ||
        image->pixels.size() != std::size_t(image->width) * std::size_t(image->height) * 4)
        std::abort();
}

void PutBig32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

std::uint32_t Crc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The input with every chunk's checksum set to the right one, as far as its chunks go.
std::string WithRightChecksums(std::string_view input) {
    std::string file(input);
    std::size_t at = kSignature.size();
    while (file.size() >= 12 && at <= file.size() - 12) {
        const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(file[at + i])); };
        const std::uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (length > file.size() - at - 12) break;
        PutBig32(file, at + 8 + length, Crc(std::string_view(file).substr(at + 4, length + 4)));
        at += std::size_t(length) + 12;
    }
    return file;
}

std::string Chunk(std::string_view type, std::string_view body) {
    std::string chunk(4, '\0');
    PutBig32(chunk, 0, static_cast<std::uint32_t>(body.size()));
    chunk += type;
    chunk += body;
    chunk += std::string(4, '\0');
    PutBig32(chunk, chunk.size() - 4, Crc(std::string_view(chunk).substr(4, body.size() + 4)));
    return chunk;
}

// Input laid out as: 13 header bytes, a palette length byte (entries) and the palette, a
// transparency length byte and the transparency, then the rows with their filter bytes.
std::string Assembled(std::string_view input) {
    if (input.size() < 15) return {};
    std::string file(kSignature);
    file += Chunk("IHDR", input.substr(0, 13));
    std::size_t at = 13;
    const std::size_t paletteLength = std::size_t(std::uint8_t(input[at++])) * 3;
    if (paletteLength > 0 && paletteLength <= input.size() - at)
        file += Chunk("PLTE", input.substr(at, paletteLength));
    at += std::min(paletteLength, input.size() - at);
    if (at < input.size()) {
        const std::size_t trnsLength = std::uint8_t(input[at++]);
        if (trnsLength > 0 && trnsLength <= input.size() - at)
            file += Chunk("tRNS", input.substr(at, trnsLength));
        at += std::min(trnsLength, input.size() - at);
    }
    const std::string_view rows = input.substr(at);
    uLongf size = compressBound(rows.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 1) != Z_OK)
        return {};
    packed.resize(size);
    // Two image data chunks, to go through the reader's joining too.
    file += Chunk("IDAT", std::string_view(packed).substr(0, size / 2));
    file += Chunk("IDAT", std::string_view(packed).substr(size / 2));
    file += Chunk("IEND", "");
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    Check(input);
    Check(WithRightChecksums(input));
    Check(Assembled(input));
    return 0;
}
