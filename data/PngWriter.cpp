/*
 * Encodes RGBA pixels as a PNG file with 8 bits a sample. EncodePng drops the alpha when each
 * pixel has 255 there, passes the rows one by one to FilterRow, deflates the filtered rows in one
 * call and wraps the result in chunks. FilterRow tries the five PNG filters in buffers that are
 * reused from row to row and picks one by SignedSum. Rows must go through in order from the top,
 * since three of the filters predict from the row above.
 */
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/PngImage.h"

namespace data {
namespace {

void PutBig32(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

// The length counts the body alone while the checksum covers type and body, so `start` lies after
// the length. The pointer is taken after the appends, which may move the string's memory.
void PutChunk(std::string& out, std::string_view type, std::string_view body) {
    PutBig32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out += type;
    out += body;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    PutBig32(out,
             static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// Ties go to left, then up, then upLeft, the order a decoder uses; another order would give other
// pixels. With left 50, up 60 and upLeft 40, p is 70, the distances are 20, 10 and 30, and up is
// chosen.
std::uint8_t PaethPredictor(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(left);
    if (pb <= pc) return static_cast<std::uint8_t>(up);
    return static_cast<std::uint8_t>(upLeft);
}

// Small differences either way count little: byte 255 counts as 1, byte 128 as 128.
std::uint64_t SignedSum(const std::uint8_t* bytes, std::size_t length) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(bytes[i])));
    return sum;
}

// Filters one row (bpp bytes a pixel) with each of the five filters and appends the filter byte
// and the output whose bytes, read as signed, sum smallest. `previous` is a row of zeros for the
// first row. One loop a filter, so that each runs through the row in one simple pass.
void FilterRow(const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
               std::size_t bpp, std::array<std::vector<std::uint8_t>, 5>& trial, std::string& out) {
    std::uint8_t* none = trial[0].data();
    std::uint8_t* sub = trial[1].data();
    std::uint8_t* up = trial[2].data();
    std::uint8_t* average = trial[3].data();
    std::uint8_t* paeth = trial[4].data();
    for (std::size_t i = 0; i < length; ++i)
        none[i] = row[i];
    for (std::size_t i = 0; i < length; ++i)
        up[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
    // The first pixel has no left neighbour, so left and upper left count as 0: Average halves the
    // byte above, and Paeth comes down to the byte above itself.
    for (std::size_t i = 0; i < bpp && i < length; ++i) {
        sub[i] = row[i];
        average[i] = static_cast<std::uint8_t>(row[i] - (previous[i] >> 1));
        paeth[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
    }
    for (std::size_t i = bpp; i < length; ++i)
        sub[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]);
    // The sum is an int, so 200 + 100 halves to 150 rather than wrapping at 256 first.
    for (std::size_t i = bpp; i < length; ++i)
        average[i] = static_cast<std::uint8_t>(row[i] - ((row[i - bpp] + previous[i]) >> 1));
    for (std::size_t i = bpp; i < length; ++i)
        paeth[i] = static_cast<std::uint8_t>(
            row[i] - PaethPredictor(row[i - bpp], previous[i], previous[i - bpp]));
    int best = 0;
    std::uint64_t bestSum = SignedSum(none, length);
    // On equal sums the lower filter number stays.
    for (int f = 1; f < 5; ++f) {
        const std::uint64_t sum = SignedSum(trial[f].data(), length);
        if (sum < bestSum) best = f, bestSum = sum;
    }
    out += static_cast<char>(best);
    out.append(reinterpret_cast<const char*>(trial[best].data()), length);
}

}  // namespace

Result<std::string> EncodePng(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxPngSide ||
        image.height > kMaxPngSide ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        return Fail("png: no image to encode");
    }
    bool opaque = true;
    for (std::size_t i = 3; i < image.pixels.size() && opaque; i += 4)
        opaque = image.pixels[i] == 255;
    const std::size_t bpp = opaque ? 3 : 4;
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t length = width * bpp;

    std::string raw;
    raw.reserve((length + 1) * static_cast<std::size_t>(image.height));
    std::vector<std::uint8_t> row(length), previous(length, 0);
    std::array<std::vector<std::uint8_t>, 5> trial;
    for (auto& buffer : trial)
        buffer.resize(length);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* source = image.pixels.data() + std::size_t(y) * width * 4;
        if (opaque) {
            for (std::size_t x = 0; x < width; ++x) {
                row[x * 3] = source[x * 4];
                row[x * 3 + 1] = source[x * 4 + 1];
                row[x * 3 + 2] = source[x * 4 + 2];
            }
        } else {
            std::copy(source, source + length, row.begin());
        }
        FilterRow(row.data(), previous.data(), length, bpp, trial, raw);
        // The unfiltered row becomes the one above for the next pass; the buffer got in exchange
        // is fully overwritten there.
        row.swap(previous);
    }

    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK)
        return Fail("png: deflate could not start");
    // deflateBound gives room for the whole output, so the one call with Z_FINISH can complete;
    // any result but Z_STREAM_END is a failure.
    std::string packed(deflateBound(&stream, static_cast<uLong>(raw.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    // Freed before the result is checked, so that a failure does not leak zlib's state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return Fail("png: deflate failed");

    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(image.width));
    PutBig32(header, static_cast<std::uint32_t>(image.height));
    header += '\x08';                    // bits a sample
    header += opaque ? '\x02' : '\x06';  // RGB or RGBA
    header += std::string(3, '\0');      // deflate, adaptive filters, not interlaced
    std::string file("\x89PNG\r\n\x1a\n", 8);
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    return file;
}

}  // namespace data
