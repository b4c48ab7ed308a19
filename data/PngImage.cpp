/*
 * Decodes a PNG held in memory in one pass over its chunks, then turns the collected rows into
 * RGBA. DecodePng checks each chunk's bounds, type and checksum, keeps palette and transparency as
 * views into the file, and feeds the image data to an Inflater sized by the header. After the end
 * chunk the order is fixed: CheckColours, Inflater::Finish, Unfilter, ToRgba. The last two index
 * without bounds checks of their own on the rows and the colour key, relying on the lengths the
 * first two have established. Errors come back as values, either corrupt or unsupported.
 */
#include "data/PngImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace data {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// The largest length the format allows, 2^31 - 1. ReadHeader holds width and height to it as well,
// and it keeps a chunk's size within zlib's uInt.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

// The gamma of nearly every file, 1/2.2 times 100000 as encoders round it, which leaves the
// pixels as they are on a usual screen.
struct GammaRange {
    std::uint32_t low, high;
    bool contains(std::uint32_t gamma) const { return gamma >= low && gamma <= high; }
};
// 100000 / 2.2 is 45454.5, so encoders write 45454 or 45455; both ends of the range count as
// usual.
constexpr GammaRange kUsualGamma{45454, 45456};

// Reads four bytes, highest first; the caller must have made sure they exist. The step through
// unsigned char matters because a negative char would fill the upper bits with ones.
std::uint32_t Big32(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Serves the transparency samples, which take two bytes each even in an image of 8 bits a sample.
std::uint16_t Big16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

// For files that break the format. A valid file this reader merely doesn't handle must go through
// Unsupported instead, since callers look for that word to try another decoder.
std::unexpected<Error> CorruptPng(std::string_view what) {
    return Fail("png: not a valid PNG image: ", what);
}

std::unexpected<Error> Unsupported(std::string_view what) {
    return Fail("png: unsupported ", what);
}

// The numbers are those of the header's colour type byte, which is compared with them directly.
enum ColourType { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

struct Header {
    int width = 0, height = 0;
    int colourType = kGrey;
    int channels = 1;  // samples a pixel, one byte each

    // Bytes of a row without its filter byte, right only for 8 bits a sample. Ten RGB pixels give
    // 30, and two such rows inflate to 62.
    std::size_t Stride() const { return static_cast<std::size_t>(width) * channels; }
    // The inflated size: each row is led by its filter byte.
    std::size_t RawSize() const { return (Stride() + 1) * static_cast<std::size_t>(height); }
};

// The bit depths the format allows for each colour type.
bool ValidDepth(int colourType, int depth) {
    switch (colourType) {
        case kGrey:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case kPalette:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case kRgb:
        case kGreyAlpha:
        case kRgba:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

// Breaches of the format are tested before the limits of this reader, so a broken header is
// reported as corrupt and not passed on as merely unsupported.
Result<Header> ReadHeader(std::string_view body) {
    if (body.size() != 13) return CorruptPng("header of wrong length");
    const std::uint32_t width = Big32(body, 0), height = Big32(body, 4);
    const int depth = static_cast<unsigned char>(body[8]);
    const int colourType = static_cast<unsigned char>(body[9]);
    if (width == 0 || height == 0 || width > kMaxChunkLength || height > kMaxChunkLength)
        return CorruptPng("image size out of range");
    if (!ValidDepth(colourType, depth)) return CorruptPng("bit depth and colour type do not match");
    if (body[10] != 0) return CorruptPng("unknown compression method");
    if (body[11] != 0) return CorruptPng("unknown filter method");
    if (body[12] != 0 && body[12] != 1) return CorruptPng("unknown interlace method");
    // Both limits are needed: 16384 x 16384 passes the side test but has four times the allowed
    // pixels, while 16384 x 4096 just fits. The product is taken in 64 bits so that it can't
    // overflow.
    if (width > kMaxPngSide || height > kMaxPngSide || std::int64_t(width) * height > kMaxPngPixels)
        return Unsupported("image size " + std::to_string(width) + " x " + std::to_string(height));
    if (depth != 8) return Unsupported("bit depth " + std::to_string(depth));
    if (body[12] == 1) return Unsupported("interlaced image");
    Header header;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.colourType = colourType;
    header.channels = colourType == kRgb         ? 3
                      : colourType == kGreyAlpha ? 2
                      : colourType == kRgba      ? 4
                                                 : 1;
    return header;
}

// Chunk types are four ASCII letters; an upper-case first letter marks a chunk a reader must know.
bool ValidChunkType(std::string_view type) {
    return std::all_of(type.begin(), type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Needs a non-empty type. DecodePng asks only about types it has no branch for, after
// ValidChunkType has accepted them.
bool Critical(std::string_view type) {
    return type[0] >= 'A' && type[0] <= 'Z';
}

// Inflates the image data chunk by chunk into a buffer that grows with what the data gives, so that
// a header announcing a huge image costs nothing until the data is really there.
class Inflater {
  public:
    explicit Inflater(std::size_t expected) : expected_(expected) {
        // A constructor can't return an error, so a failed set-up is remembered here and reported
        // by the first Feed.
        started_ = inflateInit(&stream_) == Z_OK;
    }
    ~Inflater() {
        if (started_) inflateEnd(&stream_);
    }
    // The zlib state belongs to this one stream; a copy would release it a second time.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Takes the next piece of the compressed stream. Pieces may be cut anywhere, even inside a
    // deflate code, because zlib keeps its state between calls.
    Status Feed(std::string_view data) {
        if (!started_) return Fail("png: inflate set-up failed");
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream_.avail_in = static_cast<uInt>(data.size());
        // Bytes after the end of the compressed stream are ignored.
        while (stream_.avail_in > 0 && !ended_) {
            if (filled_ == out_.size()) {
                // One byte more than expected is room enough to see that there is too much.
                if (out_.size() > expected_)
                    return CorruptPng("more image data than the header gives");
                // The buffer starts at 64 KiB and doubles up to the expected size plus one. For
                // 100000 expected bytes it holds 65536, then 100001.
                out_.resize(
                    std::min(expected_ + 1, std::max<std::size_t>(out_.size() * 2, 1 << 16)));
            }
            stream_.next_out = out_.data() + filled_;
            stream_.avail_out = static_cast<uInt>(out_.size() - filled_);
            // There is input and room for output at this point, so zlib can make progress. Any
            // result but Z_OK or the end of the stream, a request for a preset dictionary
            // included, therefore counts as bad data.
            const int result = inflate(&stream_, Z_NO_FLUSH);
            filled_ = out_.size() - stream_.avail_out;
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK)
                return CorruptPng("invalid compressed image data");
        }
        // The input can run out just as the spare byte is filled, and then the test inside the
        // loop is not reached.
        if (filled_ > expected_) return CorruptPng("more image data than the header gives");
        return {};
    }

    // To be called once, after the last Feed, as it gives the buffer away.
    Result<std::vector<std::uint8_t>> Finish() {
        if (!ended_) return CorruptPng("compressed image data cut short");
        if (filled_ != expected_) return CorruptPng("less image data than the header gives");
        // Cuts off the unused room. From here on the size equals RawSize, which the row loops of
        // Unfilter and ToRgba depend on.
        out_.resize(filled_);
        return std::move(out_);
    }

  private:
    // Zeroed so that zlib uses its own memory functions and finds no input at set-up.
    z_stream stream_{};
    bool started_ = false;
    bool ended_ = false;
    std::size_t expected_;
    // Bytes inflated so far; the size of out_ is the room, which is usually larger.
    std::size_t filled_ = 0;
    std::vector<std::uint8_t> out_;
};

// Predicts a byte by the neighbour closest to left + up - upLeft. With 100, 50 and 60 the estimate
// is 90, the distances are 10, 40 and 30, and left wins. On a tie left goes before up and up
// before upLeft; another order would decode wrong pixels. The estimate can be negative or above
// 255, hence int.
std::uint8_t Paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up),
              toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
    if (toUp <= toUpLeft) return static_cast<std::uint8_t>(up);
    return static_cast<std::uint8_t>(upLeft);
}

// Undoes the row filters in place; each row keeps its leading filter byte.
Status Unfilter(std::vector<std::uint8_t>& raw, const Header& header) {
    const std::size_t stride = header.Stride();
    // The distance to the same sample of the pixel on the left.
    const std::size_t bpp = static_cast<std::size_t>(header.channels);
    // Null in the first row, where the bytes above count as 0.
    const std::uint8_t* prior = nullptr;
    for (int y = 0; y < header.height; ++y) {
        std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
        const int filter = row[0];
        std::uint8_t* cur = row + 1;
        // The neighbours are read after they have been restored, so rows must run top to bottom
        // and bytes left to right. Positions outside the image give 0.
        const auto left = [&](std::size_t i) { return i >= bpp ? cur[i - bpp] : 0; };
        const auto up = [&](std::size_t i) { return prior ? prior[i] : 0; };
        const auto upLeft = [&](std::size_t i) { return prior && i >= bpp ? prior[i - bpp] : 0; };
        switch (filter) {
            case 0:  // none
                break;
            case 1:  // sub
                // The first pixel has nothing to its left and is stored as it is, so the loop
                // starts at the second.
                for (std::size_t i = bpp; i < stride; ++i)
                    cur[i] = static_cast<std::uint8_t>(cur[i] + cur[i - bpp]);
                break;
            case 2:  // up
                if (prior)
                    for (std::size_t i = 0; i < stride; ++i)
                        cur[i] = static_cast<std::uint8_t>(cur[i] + prior[i]);
                break;
            case 3:  // average
                // The sum of the neighbours is taken as int and doesn't wrap; only the final
                // result is cut to a byte. With left 200 and up 101 the average is 150, and a
                // stored 200 becomes 350 - 256 = 94.
                for (std::size_t i = 0; i < stride; ++i)
                    cur[i] = static_cast<std::uint8_t>(cur[i] + (left(i) + up(i)) / 2);
                break;
            case 4:  // Paeth
                for (std::size_t i = 0; i < stride; ++i)
                    cur[i] = static_cast<std::uint8_t>(cur[i] + Paeth(left(i), up(i), upLeft(i)));
                break;
            default:
                return CorruptPng("unknown row filter " + std::to_string(filter));
        }
        prior = cur;
    }
    return {};
}

// What the optional chunks before the image data add to it.
struct Colours {
    // In both views a null data() means the chunk has not appeared, which differs from a chunk
    // with an empty body. They point into the file's bytes, which must outlive the decoding.
    std::string_view palette;       // red, green, blue of each entry
    std::string_view transparency;  // the "tRNS" chunk's body
};

// Runs after all chunks are read, because the permitted length of the transparency depends on
// colour type and palette together.
Status CheckColours(const Header& header, const Colours& colours) {
    const std::size_t entries = colours.palette.size() / 3;
    if (header.colourType == kPalette && entries == 0) return CorruptPng("palette missing");
    const std::size_t trns = colours.transparency.size();
    if (colours.transparency.data() == nullptr) return {};
    switch (header.colourType) {
        case kGrey:
            if (trns != 2) return CorruptPng("transparency of wrong length");
            break;
        case kRgb:
            if (trns != 6) return CorruptPng("transparency of wrong length");
            break;
        case kPalette:
            // Fewer values than palette entries are fine; ToRgba makes the remaining entries
            // opaque.
            if (trns > entries) return CorruptPng("transparency for more entries than the palette");
            break;
        default:
            return CorruptPng("transparency chunk in an image with alpha");
    }
    return {};
}

// Expects rows already unfiltered and colours already checked. Each pixel becomes four bytes
// whatever the source has.
Result<PixelImage> ToRgba(const std::vector<std::uint8_t>& raw, const Header& header,
                          const Colours& colours) {
    PixelImage image{header.width, header.height,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(header.width) *
                                               static_cast<std::size_t>(header.height) * 4)};
    const bool keyed = colours.transparency.data() != nullptr;
    const std::string_view trns = colours.transparency;
    const std::size_t entries = colours.palette.size() / 3;
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < header.height; ++y) {
        // The added 1 steps over the row's filter byte.
        const std::uint8_t* in =
            raw.data() + static_cast<std::size_t>(y) * (header.Stride() + 1) + 1;
        for (int x = 0; x < header.width; ++x, in += header.channels, out += 4) {
            switch (header.colourType) {
                case kGrey:
                    out[0] = out[1] = out[2] = in[0];
                    // The whole 16-bit key is compared, so a key of 261 matches no pixel, though
                    // its low byte is 5.
                    out[3] = keyed && Big16(trns, 0) == in[0] ? 0 : 255;
                    break;
                case kGreyAlpha:
                    out[0] = out[1] = out[2] = in[0];
                    out[3] = in[1];
                    break;
                case kRgb:
                    std::copy_n(in, 3, out);
                    out[3] = keyed && Big16(trns, 0) == in[0] && Big16(trns, 2) == in[1] &&
                                     Big16(trns, 4) == in[2]
                                 ? 0
                                 : 255;
                    break;
                case kRgba:
                    std::copy_n(in, 4, out);
                    break;
                case kPalette: {
                    const std::size_t index = in[0];
                    // Nothing before this point has compared the pixels with the palette, and a
                    // byte can name 256 entries while the palette may have fewer.
                    if (index >= entries) return CorruptPng("pixel beyond the palette");
                    for (int c = 0; c < 3; ++c)
                        out[c] = static_cast<std::uint8_t>(colours.palette[index * 3 + c]);
                    // With four palette entries and two transparency values, entries 2 and 3 get
                    // 255.
                    out[3] = index < trns.size() ? static_cast<std::uint8_t>(trns[index]) : 255;
                    break;
                }
            }
        }
    }
    return image;
}

}  // namespace

Result<PixelImage> DecodePng(std::string_view file) {
    if (!file.starts_with(kSignature)) return CorruptPng("no PNG signature");
    std::optional<Header> header;
    std::optional<Inflater> inflater;
    Colours colours;
    // Tracks where the pass stands relative to the image data, which must be one unbroken run of
    // chunks with palette and transparency before it.
    enum class Data { Before, Inside, After } data = Data::Before;
    std::size_t at = kSignature.size();
    for (bool ended = false; !ended;) {
        // The 12 bytes are length, type and checksum, the least a chunk can take. The position
        // never passes the end of the file, so the subtraction can't wrap.
        if (file.size() - at < 12) return CorruptPng("chunk cut short");
        const std::uint32_t length = Big32(file, at);
        // Written as a subtraction from what is left, so a huge length can't overflow a sum. It
        // also guarantees that the views below and the checksum lie inside the file.
        if (length > kMaxChunkLength || length > file.size() - at - 12)
            return CorruptPng("chunk length beyond the end of the file");
        const std::string_view type = file.substr(at + 4, 4);
        const std::string_view body = file.substr(at + 8, length);
        // The checksum covers type and body but not the length field.
        const std::string_view checked = file.substr(at + 4, std::size_t(length) + 4);
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(checked.data()), static_cast<uInt>(checked.size())));
        if (!ValidChunkType(type)) return CorruptPng("invalid chunk type");
        if (crc != Big32(file, at + 8 + length))
            return CorruptPng("checksum mismatch in chunk " + std::string(type));
        at += std::size_t(length) + 12;

        // Any other chunk ends the run, even one that is skipped, so image data after it is
        // refused below.
        if (data == Data::Inside && type != "IDAT") data = Data::After;
        // Past this line the other branches can rely on header and inflater being set.
        if (!header && type != "IHDR") return CorruptPng("first chunk is not IHDR");
        if (type == "IHDR") {
            if (header) return CorruptPng("second IHDR chunk");
            auto read = ReadHeader(body);
            if (!read) return std::unexpected(read.error());
            header = *read;
            // Built in place because an Inflater can't be copied or moved. No room for pixels is
            // taken yet.
            inflater.emplace(header->RawSize());
        } else if (type == "PLTE") {
            if (data != Data::Before || colours.transparency.data())
                return CorruptPng("palette after the image data or the transparency");
            if (colours.palette.data()) return CorruptPng("second palette");
            // More than 256 entries could not be reached by a one-byte index.
            if (length == 0 || length % 3 != 0 || length / 3 > 256)
                return CorruptPng("palette of wrong length");
            colours.palette = body;
        } else if (type == "tRNS") {
            if (data != Data::Before) return CorruptPng("transparency after the image data");
            if (colours.transparency.data()) return CorruptPng("second transparency chunk");
            colours.transparency = body;
        } else if (type == "IDAT") {
            if (data == Data::After) return CorruptPng("image data chunks not contiguous");
            data = Data::Inside;
            if (auto fed = inflater->Feed(body); !fed) return std::unexpected(fed.error());
        } else if (type == "gAMA") {
            // Decoders that correct the gamma change every pixel of such a file: leave it to them.
            if (length == 4 && !kUsualGamma.contains(Big32(body, 0)))
                return Unsupported("gamma " + std::to_string(Big32(body, 0)));
        } else if (type == "IEND") {
            // Whatever follows the end chunk in the file is not looked at.
            ended = true;
        } else if (Critical(type)) {
            // Unknown optional chunks fall through and are skipped, but their checksum has been
            // verified like that of the others.
            return Unsupported("critical chunk " + std::string(type));
        }
    }
    if (data == Data::Before) return CorruptPng("no image data");
    // The header is set here, since a file whose first chunk is not IHDR has already been refused.
    if (auto checked = CheckColours(*header, colours); !checked)
        return std::unexpected(checked.error());
    auto raw = inflater->Finish();
    if (!raw) return std::unexpected(raw.error());
    if (auto unfiltered = Unfilter(*raw, *header); !unfiltered)
        return std::unexpected(unfiltered.error());
    return ToRgba(*raw, *header, colours);
}

}  // namespace data
