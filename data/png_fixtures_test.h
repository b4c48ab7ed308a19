#pragma once
// PNG files written by the tests themselves: chunks with their lengths and checksums, a header,
// rows filtered with any of the five row filters and deflated with zlib.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data::testing {

inline void PutBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk: length, type, body and the checksum over type and body.
inline std::string PngChunk(std::string_view type, std::string_view body) {
    std::string chunk;
    PutBig32(chunk, static_cast<std::uint32_t>(body.size()));
    std::string checked = std::string(type) + std::string(body);
    chunk += checked;
    PutBig32(chunk, static_cast<std::uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(checked.data()), checked.size())));
    return chunk;
}

// The body of an IHDR chunk.
inline std::string PngHeader(std::uint32_t width, std::uint32_t height, int colourType,
                             int depth = 8, int interlace = 0) {
    std::string header;
    PutBig32(header, width);
    PutBig32(header, height);
    header += {static_cast<char>(depth), static_cast<char>(colourType), '\0', '\0',
               static_cast<char>(interlace)};
    return header;
}

inline std::string Deflated(std::string_view raw) {
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    packed.resize(size);
    return packed;
}

// The signature followed by the chunks, given as type and body.
inline std::string PngFile(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string file = "\x89PNG\r\n\x1a\n";
    for (const auto& [type, body] : chunks)
        file += PngChunk(type, body);
    return file;
}

// Rows of `bpp`-byte pixels (unfiltered, no filter bytes) filtered with filter[y % size] each,
// every row led by its filter byte: what is deflated into the image data.
inline std::string FilteredRows(const std::vector<std::string>& rows, int bpp,
                                const std::vector<int>& filters) {
    std::string out;
    const std::string* prior = nullptr;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::string& row = rows[y];
        const int filter = filters[y % filters.size()];
        out += static_cast<char>(filter);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int x = static_cast<unsigned char>(row[i]);
            const int a = i >= std::size_t(bpp) ? static_cast<unsigned char>(row[i - bpp]) : 0;
            const int b = prior ? static_cast<unsigned char>((*prior)[i]) : 0;
            const int c =
                prior && i >= std::size_t(bpp) ? static_cast<unsigned char>((*prior)[i - bpp]) : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 3) predicted = (a + b) / 2;
            if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                          pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out += static_cast<char>((x - predicted) & 0xFF);
        }
        prior = &row;
    }
    return out;
}

// An RGBA image of 8 bits a sample, unfiltered, in one IDAT chunk: the shape of the program's own
// icons. `pixel(x, y)` gives the pixel's four bytes as a string.
template <class PixelFn>
std::string RgbaPng(int width, int height, PixelFn pixel) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x)
            raw += pixel(x, y);
    }
    return PngFile({{"IHDR", PngHeader(width, height, 6)}, {"IDAT", Deflated(raw)}, {"IEND", ""}});
}

}  // namespace data::testing
