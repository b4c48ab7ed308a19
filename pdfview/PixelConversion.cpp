/*
 * Turns bitmap buffers into RGBA pictures, either as a new picture or drawn into an existing one.
 * Both entry points check the buffer first, let Place cut it to the part that lands inside the
 * picture, and pass that to Convert. Convert does small pieces on the calling thread and spreads
 * large ones over workers in bands of rows. The row loops check no bounds themselves; they rely on
 * the earlier checks and on Place.
 */
#include "pdfview/PixelConversion.h"

#include <algorithm>
#include <cstring>

#include "data/Throttle.h"

namespace pdfview {
namespace {

// Below this many pixels the workers would cost more than they save: one thread converts a
// page of a few megapixels in a few milliseconds, where starting the workers and waiting for the
// last of them on a busy machine took tens.
constexpr std::int64_t kPixelsForWorkers = 4 * 1024 * 1024;
// Bands a worker gets on average, so that an unlucky slow one holds up little.
constexpr int kBandsPerWorker = 4;

// Guards the pointer arithmetic further down. The width is widened before the multiplication, so a
// huge width can't overflow; a negative stride is refused too, being shorter than any row. Two
// pixels, for example, need a stride of at least 8.
data::Status CheckBuffer(const BgraBuffer& buffer) {
    if (!buffer.pixels || buffer.width < 1 || buffer.height < 1 ||
        static_cast<std::int64_t>(buffer.stride) < std::int64_t{buffer.width} * 4) {
        return data::Fail(data::Error("bitmap buffer of " + std::to_string(buffer.width) + " x " +
                                      std::to_string(buffer.height) + " pixels, stride " +
                                      std::to_string(buffer.stride)));
    }
    return {};
}

// The piece of the buffer that lands inside a picture of width x height at left, top.
struct Placement {
    int firstColumn = 0, columns = 0;  // of the buffer
    int firstRow = 0, rows = 0;
    int left = 0, top = 0;  // of the picture, where the piece starts
};

// Intersects the buffer, moved to left, top, with the picture. A 4 x 3 buffer at -2,-1 in a 10 x
// 10 picture gives x 0 to 2 and y 0 to 2: two columns and two rows, read from column 2, row 1 and
// written at 0,0. The sums use 64 bits because left plus width may exceed an int.
Placement Place(const BgraBuffer& buffer, int left, int top, int width, int height) {
    Placement place;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{left} + buffer.width, width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{top} + buffer.height, height);
    // Nothing overlaps: the default placement has no rows, which Convert takes as nothing to do.
    if (x1 <= x0 || y1 <= y0) return place;
    place.firstColumn = static_cast<int>(x0 - left);
    place.firstRow = static_cast<int>(y0 - top);
    place.columns = static_cast<int>(x1 - x0);
    place.rows = static_cast<int>(y1 - y0);
    place.left = static_cast<int>(x0);
    place.top = static_cast<int>(y0);
    return place;
}

void ConvertRow(const std::uint8_t* from, std::uint8_t* to, int pixels) {
    for (int x = 0; x < pixels; ++x, from += 4, to += 4) {
        std::uint32_t value;
        // Copying the four bytes makes no demand on the alignment of the source. On a
        // little-endian machine the bytes 30 20 10 FF read as 0xFF102030 and are written as 10 20
        // 30 FF.
        std::memcpy(&value, from, 4);
        to[0] = static_cast<std::uint8_t>(value >> 16);
        to[1] = static_cast<std::uint8_t>(value >> 8);
        to[2] = static_cast<std::uint8_t>(value);
        to[3] = static_cast<std::uint8_t>(value >> 24);
    }
}

// Rows count from the start of the placed piece, not of the buffer or picture. The source advances
// by its stride, which may include padding, while the picture's rows are packed. Offsets are
// computed as size_t, since large canvases pass the range of an int.
void ConvertRows(const BgraBuffer& buffer, data::PixelImage& picture, const Placement& place,
                 int fromRow, int toRow) {
    const auto* source = static_cast<const std::uint8_t*>(buffer.pixels);
    for (int row = fromRow; row < toRow; ++row) {
        const std::uint8_t* from = source +
                                   static_cast<std::size_t>(place.firstRow + row) *
                                       static_cast<std::size_t>(buffer.stride) +
                                   static_cast<std::size_t>(place.firstColumn) * 4;
        std::uint8_t* to = picture.pixels.data() + (static_cast<std::size_t>(place.top + row) *
                                                        static_cast<std::size_t>(picture.width) +
                                                    static_cast<std::size_t>(place.left)) *
                                                       4;
        ConvertRow(from, to, place.columns);
    }
}

void Convert(const BgraBuffer& buffer, data::PixelImage& picture, const Placement& place,
             int maxWorkers) {
    if (place.rows == 0) return;
    const std::int64_t pixels = std::int64_t{place.columns} * place.rows;
    const int workers = data::Throttle::EffectiveMax(maxWorkers, data::Throttle::Processors());
    if (pixels < kPixelsForWorkers || workers <= 1 || place.rows < 2) {
        ConvertRows(buffer, picture, place, 0, place.rows);
        return;
    }
    // With 8 workers and 2000 rows this gives 32 bands of 63 rows, 62.5 rounded up; the last
    // starts at row 1953 and has 47. Rounding up guarantees at least one row a band, so the loop
    // advances.
    const int bands = std::min(place.rows, workers * kBandsPerWorker);
    const int rowsPerBand = (place.rows + bands - 1) / bands;
    // Each band writes rows of its own; the throttle's end joins every worker.
    data::Throttle throttle(workers);
    for (int from = 0; from < place.rows; from += rowsPerBand) {
        const int to = std::min(place.rows, from + rowsPerBand);
        // The band's limits are captured by value because they change with each turn of the loop.
        // The rest is captured by reference, which holds because the workers are waited for before
        // this function returns.
        throttle.Go([&buffer, &picture, &place, from, to] {
            ConvertRows(buffer, picture, place, from, to);
        });
    }
    throttle.Wait();
}

}  // namespace

data::Result<data::PixelImage> BufferAsRGBA(const BgraBuffer& buffer, int maxWorkers) {
    if (auto checked = CheckBuffer(buffer); !checked) return data::Fail(checked.error());
    data::PixelImage picture;
    picture.width = buffer.width;
    picture.height = buffer.height;
    picture.pixels.resize(static_cast<std::size_t>(buffer.width) *
                          static_cast<std::size_t>(buffer.height) * 4);
    Convert(buffer, picture, Place(buffer, 0, 0, buffer.width, buffer.height), maxWorkers);
    return picture;
}

data::Status BufferAddRGBA(data::PixelImage& picture, int left, int top, const BgraBuffer& buffer,
                           int maxWorkers) {
    if (auto checked = CheckBuffer(buffer); !checked) return checked;
    // The byte count must match the sides exactly, as the row offsets are worked out from the
    // width alone. An empty picture without bytes passes, and nothing is drawn.
    if (picture.width < 0 || picture.height < 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) *
                                     static_cast<std::size_t>(picture.height) * 4) {
        return data::Fail(data::Error("picture of " + std::to_string(picture.width) + " x " +
                                      std::to_string(picture.height) +
                                      " pixels without its bytes"));
    }
    Convert(buffer, picture, Place(buffer, left, top, picture.width, picture.height), maxWorkers);
    return {};
}

}  // namespace pdfview
