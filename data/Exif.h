#pragma once
// A reader of the EXIF data of photos: the TIFF structure inside a JPEG's APP1 segment, a PNG's
// eXIf chunk, or a TIFF-based file itself (TIFF, DNG, RW2, ORF and other raw formats). It reads
// the image, EXIF, GPS and interoperability directories with the standard tags; maker notes are
// not decoded. Every offset and count is checked against the data, directories are visited once
// each and their number is bounded, so that a crafted file cannot make the reader crash or loop.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"

namespace data {

// The TIFF field types.
enum class ExifType : std::uint16_t {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SByte = 6,
    Undefined = 7,
    SShort = 8,
    SLong = 9,
    SRational = 10,
    Float = 11,
    Double = 12,
    Ifd = 13,  // an offset to a directory, read like Long
};

// One tag of the data with its values; which of the value lists is filled follows the type.
struct ExifTag {
    std::string name;  // e.g. "ExposureTime", "GPSLatitude"
    std::uint16_t id = 0;
    ExifType type = ExifType::Undefined;
    std::uint32_t count = 0;  // the count the file gives (values beyond a limit are not kept)
    std::vector<std::int64_t> ints;  // Byte, Short, Long, signed kinds
    std::vector<std::pair<std::int64_t, std::int64_t>> fractions;  // Rational, SRational
    std::vector<double> reals;                                     // Float, Double
    std::string bytes;  // Ascii (without its NUL), Undefined

    // The value as text: a text as it is, numbers separated by ",", fractions as "1/125", bytes
    // as text when they are printable, else their count ("120 bytes").
    std::string Text() const;
    // The first value as an integer: a non-zero integer; else a real with its fraction dropped;
    // else 0.
    std::int64_t Int() const;
    // The first value as a real: a non-zero real; else a non-zero integer; else a fraction
    // (the numerator alone when the denominator is 0); else 0.
    double Real() const;
    // The first integer value, 0 when the tag holds none.
    std::int64_t FirstInt() const { return ints.empty() ? 0 : ints.front(); }
};

class Exif {
  public:
    // Every tag found, each name once (the main image's before the thumbnail's), in file order.
    const std::vector<ExifTag>& Tags() const { return tags_; }
    const ExifTag* Find(std::string_view name) const;
    // The tag's Int() / Real() / text, or 0 / 0 / "" when it is missing.
    std::int64_t Int(std::string_view name) const;
    double Real(std::string_view name) const;
    std::string Text(std::string_view name) const;  // only for a tag that holds text

    // The GPS position in decimal degrees, south and west negative; none without a full position.
    std::optional<std::pair<double, double>> LatLong() const;
    // When the photo was taken ("DateTimeOriginal", else "DateTime"), as a local time of the
    // machine; none when missing or unreadable.
    std::optional<Time> Taken() const;

    void Add(ExifTag tag);

  private:
    std::vector<ExifTag> tags_;
};

// The EXIF data of a photo file's bytes (JPEG, PNG or TIFF-based). Fails when the file has none
// or its structure does not read.
Result<Exif> DecodeExif(std::string_view file);
// The EXIF data of a TIFF structure (from "II*\0" or "MM\0*" on).
Result<Exif> DecodeTiffExif(std::string_view tiff);

// The pixel size and format of an image from its header alone: "jpeg", "png", "gif", "bmp",
// "tiff" or "webp"; none when the header is none of these or names no positive size.
struct ImageHeader {
    std::string format;
    std::int64_t width = 0, height = 0;
    bool operator==(const ImageHeader&) const = default;
};
std::optional<ImageHeader> ReadImageHeader(std::string_view file);

}  // namespace data
