/*
 * Turns the EXIF data of JPEG, PNG and TIFF-based files into named tags, and reads an image's
 * format and pixel size from its headers. DecodeExif finds the embedded TIFF block and hands it to
 * DecodeTiffExif, where TiffReader settles the byte order, Walker visits the linked directories
 * and ReadEntry turns 12-byte entries into tags. Offsets inside that block count from its own
 * start, not the file's. The first tag read under a name is kept, so the order in which Walker
 * visits directories decides the result. A malformed entry is dropped by itself; a missing header
 * or directory fails the decode.
 */
#include "data/Exif.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

namespace data {
namespace {

// Bounds that keep a crafted file from costing more than a real photo does.
constexpr int kMaxDirectories = 32;
// Numeric values beyond this number are dropped, while ExifTag::count keeps the number the file
// declared.
constexpr std::size_t kMaxValuesPerTag = 1024;
// Applies to Ascii and Undefined values, which are kept as raw bytes.
constexpr std::size_t kMaxBytesPerTag = 64 * 1024;
// A longer Undefined value is shown by ExifTag::Text as a byte count.
constexpr std::size_t kMaxPrintableBytes = 256;

// Selects the name table for an id, since one number can mean different things: 0x0001 is
// GPSLatitudeRef in Gps but InteroperabilityIndex in Interop.
enum class Directory { Image, Exif, Gps, Interop };

struct TagName {
    std::uint16_t id;
    const char* name;
};

// The names in these tables are the keys for Exif::Find, so changing one makes lookups under the
// old name come back empty. The order of the rows has no effect on a lookup.
constexpr TagName kImageTags[] = {
    {0x0100, "ImageWidth"},
    {0x0101, "ImageLength"},
    {0x0102, "BitsPerSample"},
    {0x0103, "Compression"},
    {0x0106, "PhotometricInterpretation"},
    {0x010E, "ImageDescription"},
    {0x010F, "Make"},
    {0x0110, "Model"},
    {0x0111, "StripOffsets"},
    {0x0112, "Orientation"},
    {0x0115, "SamplesPerPixel"},
    {0x0116, "RowsPerStrip"},
    {0x0117, "StripByteCounts"},
    {0x011A, "XResolution"},
    {0x011B, "YResolution"},
    {0x011C, "PlanarConfiguration"},
    {0x0128, "ResolutionUnit"},
    {0x012D, "TransferFunction"},
    {0x0131, "Software"},
    {0x0132, "DateTime"},
    {0x013B, "Artist"},
    {0x013E, "WhitePoint"},
    {0x013F, "PrimaryChromaticities"},
    {0x014A, "SubIFDs"},
    {0x0201, "JPEGInterchangeFormat"},
    {0x0202, "JPEGInterchangeFormatLength"},
    {0x0211, "YCbCrCoefficients"},
    {0x0212, "YCbCrSubSampling"},
    {0x0213, "YCbCrPositioning"},
    {0x0214, "ReferenceBlackWhite"},
    {0x8298, "Copyright"},
    {0x8769, "ExifIFDPointer"},
    {0x8825, "GPSInfoIFDPointer"},
};

constexpr TagName kExifTags[] = {
    {0x829A, "ExposureTime"},
    {0x829D, "FNumber"},
    {0x8822, "ExposureProgram"},
    {0x8824, "SpectralSensitivity"},
    {0x8827, "ISOSpeedRatings"},
    {0x8828, "OECF"},
    {0x8830, "SensitivityType"},
    {0x9000, "ExifVersion"},
    {0x9003, "DateTimeOriginal"},
    {0x9004, "DateTimeDigitized"},
    {0x9010, "OffsetTime"},
    {0x9011, "OffsetTimeOriginal"},
    {0x9012, "OffsetTimeDigitized"},
    {0x9101, "ComponentsConfiguration"},
    {0x9102, "CompressedBitsPerPixel"},
    {0x9201, "ShutterSpeedValue"},
    {0x9202, "ApertureValue"},
    {0x9203, "BrightnessValue"},
    {0x9204, "ExposureBiasValue"},
    {0x9205, "MaxApertureValue"},
    {0x9206, "SubjectDistance"},
    {0x9207, "MeteringMode"},
    {0x9208, "LightSource"},
    {0x9209, "Flash"},
    {0x920A, "FocalLength"},
    {0x9214, "SubjectArea"},
    {0x927C, "MakerNote"},
    {0x9286, "UserComment"},
    {0x9290, "SubSecTime"},
    {0x9291, "SubSecTimeOriginal"},
    {0x9292, "SubSecTimeDigitized"},
    {0xA000, "FlashpixVersion"},
    {0xA001, "ColorSpace"},
    {0xA002, "PixelXDimension"},
    {0xA003, "PixelYDimension"},
    {0xA004, "RelatedSoundFile"},
    {0xA005, "InteroperabilityIFDPointer"},
    {0xA20B, "FlashEnergy"},
    {0xA20C, "SpatialFrequencyResponse"},
    {0xA20E, "FocalPlaneXResolution"},
    {0xA20F, "FocalPlaneYResolution"},
    {0xA210, "FocalPlaneResolutionUnit"},
    {0xA214, "SubjectLocation"},
    {0xA215, "ExposureIndex"},
    {0xA217, "SensingMethod"},
    {0xA300, "FileSource"},
    {0xA301, "SceneType"},
    {0xA302, "CFAPattern"},
    {0xA401, "CustomRendered"},
    {0xA402, "ExposureMode"},
    {0xA403, "WhiteBalance"},
    {0xA404, "DigitalZoomRatio"},
    {0xA405, "FocalLengthIn35mmFilm"},
    {0xA406, "SceneCaptureType"},
    {0xA407, "GainControl"},
    {0xA408, "Contrast"},
    {0xA409, "Saturation"},
    {0xA40A, "Sharpness"},
    {0xA40B, "DeviceSettingDescription"},
    {0xA40C, "SubjectDistanceRange"},
    {0xA420, "ImageUniqueID"},
    {0xA430, "CameraOwnerName"},
    {0xA431, "BodySerialNumber"},
    {0xA432, "LensSpecification"},
    {0xA433, "LensMake"},
    {0xA434, "LensModel"},
    {0xA435, "LensSerialNumber"},
};

constexpr TagName kGpsTags[] = {
    {0x00, "GPSVersionID"},       {0x01, "GPSLatitudeRef"},
    {0x02, "GPSLatitude"},        {0x03, "GPSLongitudeRef"},
    {0x04, "GPSLongitude"},       {0x05, "GPSAltitudeRef"},
    {0x06, "GPSAltitude"},        {0x07, "GPSTimeStamp"},
    {0x08, "GPSSatellites"},      {0x09, "GPSStatus"},
    {0x0A, "GPSMeasureMode"},     {0x0B, "GPSDOP"},
    {0x0C, "GPSSpeedRef"},        {0x0D, "GPSSpeed"},
    {0x0E, "GPSTrackRef"},        {0x0F, "GPSTrack"},
    {0x10, "GPSImgDirectionRef"}, {0x11, "GPSImgDirection"},
    {0x12, "GPSMapDatum"},        {0x13, "GPSDestLatitudeRef"},
    {0x14, "GPSDestLatitude"},    {0x15, "GPSDestLongitudeRef"},
    {0x16, "GPSDestLongitude"},   {0x17, "GPSDestBearingRef"},
    {0x18, "GPSDestBearing"},     {0x19, "GPSDestDistanceRef"},
    {0x1A, "GPSDestDistance"},    {0x1B, "GPSProcessingMethod"},
    {0x1C, "GPSAreaInformation"}, {0x1D, "GPSDateStamp"},
    {0x1E, "GPSDifferential"},    {0x1F, "GPSHPositioningError"},
};

constexpr TagName kInteropTags[] = {
    {0x0001, "InteroperabilityIndex"},
    {0x0002, "InteroperabilityVersion"},
};

template <std::size_t N>
const char* Lookup(const TagName (&table)[N], std::uint16_t id) {
    for (const auto& tag : table)
        if (tag.id == id) return tag.name;
    // Null makes Walker skip the entry without reading its values.
    return nullptr;
}

const char* TagNameOf(Directory directory, std::uint16_t id) {
    switch (directory) {
        case Directory::Image:
            return Lookup(kImageTags, id);
        case Directory::Exif:
            // Some writers put EXIF tags in the image directory and the reverse; accept both.
            if (auto name = Lookup(kExifTags, id)) return name;
            return Lookup(kImageTags, id);
        case Directory::Gps:
            return Lookup(kGpsTags, id);
        case Directory::Interop:
            return Lookup(kInteropTags, id);
    }
    return nullptr;
}

// Bytes taken by one value of a TIFF type number. The 0 for an unknown type makes ReadEntry drop
// the entry, because the length of its data cannot be worked out.
std::size_t TypeSize(std::uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7:
            return 1;
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
        case 13:
            return 4;
        case 5:
        case 10:
        case 12:
            return 8;
        default:
            return 0;
    }
}

// Reads integers of either byte order from the TIFF data, every access bounds-checked.
class TiffReader {
  public:
    // Keeps a view, not a copy: the bytes must outlive the reader.
    explicit TiffReader(std::string_view data) : data_(data) {}

    // Must succeed before anything else is read, because it sets the byte order. That also holds
    // inside: the order mark is settled before U16 reads the magic number, so "II" 2A 00 and "MM"
    // 00 2A both give 42.
    bool Start() {
        // Eight bytes cover the order mark, the magic number and the first directory's offset,
        // which DecodeTiffExif reads at 4.
        if (data_.size() < 8) return false;
        if (data_[0] == 'I' && data_[1] == 'I')
            little_ = true;
        else if (data_[0] == 'M' && data_[1] == 'M')
            little_ = false;
        else
            return false;
        // 42 for TIFF and DNG, 0x55 for Panasonic RW2, "RO"/"RS" for Olympus ORF.
        auto magic = U16(2);
        return magic && (*magic == 42 || *magic == 0x55 || *magic == 0x4F52 || *magic == 0x5352);
    }

    // Compares with a subtraction because offset + length could wrap around for large values. In
    // 100 bytes of data, offset 96 allows a length of 4 but not 5.
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    std::optional<std::uint16_t> U16(std::uint64_t offset) const {
        if (!Has(offset, 2)) return std::nullopt;
        // The cast through unsigned char stops a byte such as 0xFF from being sign-extended where
        // char is signed, which would fill the upper bits.
        auto b = [&](int i) {
            return std::uint16_t(static_cast<unsigned char>(data_[offset + i]));
        };
        return little_ ? std::uint16_t(b(0) | b(1) << 8) : std::uint16_t(b(0) << 8 | b(1));
    }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const {
        if (!Has(offset, 4)) return std::nullopt;
        auto b = [&](int i) {
            return std::uint32_t(static_cast<unsigned char>(data_[offset + i]));
        };
        return little_ ? (b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24)
                       : (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
    }
    // Needs all eight bytes to be inside the data, since both halves are dereferenced without a
    // test; ReadEntry checks the range first. The byte order also decides which half is the upper
    // one.
    std::uint64_t U64(std::uint64_t offset) const {
        std::uint64_t first = *U32(offset), second = *U32(offset + 4);
        return little_ ? (second << 32 | first) : (first << 32 | second);
    }
    // substr silently shortens a length that runs past the end, so the range has to be checked
    // with Has beforehand.
    std::string_view Bytes(std::uint64_t offset, std::uint64_t length) const {
        return data_.substr(offset, length);
    }

  private:
    std::string_view data_;
    bool little_ = true;
};

// Decodes one directory entry: id at 0, type at 2, count at 4, and at 8 either the values or their
// offset. An unknown type or values outside the data give nothing, and the caller can go on with
// the next entry.
std::optional<ExifTag> ReadEntry(const TiffReader& tiff, std::uint64_t entry, const char* name) {
    auto id = tiff.U16(entry), type = tiff.U16(entry + 2);
    auto count = tiff.U32(entry + 4);
    if (!id || !type || !count) return std::nullopt;
    const std::size_t size = TypeSize(*type);
    if (size == 0) return std::nullopt;
    // Computed in 64 bits: 0x20000000 values of 8 bytes would wrap to a length of 0 in 32 bits and
    // pass the range check.
    const std::uint64_t length = std::uint64_t(*count) * size;
    std::uint64_t offset = entry + 8;
    // Up to four bytes of values sit in the entry itself. Two Shorts fit there; a single Rational
    // needs eight bytes, so the field holds an offset instead.
    if (length > 4) {
        auto pointer = tiff.U32(entry + 8);
        if (!pointer) return std::nullopt;
        offset = *pointer;
    }
    // The whole declared length must be present, even the part that the limits cut off later. The
    // reads below dereference their results without a test because of this check.
    if (!tiff.Has(offset, length)) return std::nullopt;

    ExifTag tag;
    tag.name = name;
    tag.id = *id;
    tag.type = ExifType(*type);
    tag.count = *count;
    // Limits the numeric loops; tag.count still tells how many values the file declared.
    const std::size_t kept = std::min<std::size_t>(*count, kMaxValuesPerTag);
    switch (tag.type) {
        case ExifType::Ascii: {
            auto text = tiff.Bytes(offset, std::min<std::uint64_t>(length, kMaxBytesPerTag));
            // The text ends at its first NUL; without one, find returns npos and the whole range
            // is kept.
            tag.bytes = std::string(text.substr(0, text.find('\0')));
            break;
        }
        case ExifType::Undefined:
            tag.bytes =
                std::string(tiff.Bytes(offset, std::min<std::uint64_t>(length, kMaxBytesPerTag)));
            break;
        case ExifType::Byte:
        case ExifType::SByte:
            for (std::size_t i = 0; i < kept; ++i) {
                auto byte = static_cast<unsigned char>(tiff.Bytes(offset + i, 1)[0]);
                // The byte 0xFF becomes -1 as SByte and 255 as Byte.
                tag.ints.push_back(tag.type == ExifType::SByte ? std::int8_t(byte) : byte);
            }
            break;
        case ExifType::Short:
        case ExifType::SShort:
            for (std::size_t i = 0; i < kept; ++i) {
                auto value = *tiff.U16(offset + 2 * i);
                tag.ints.push_back(tag.type == ExifType::SShort ? std::int16_t(value) : value);
            }
            break;
        case ExifType::Long:
        case ExifType::Ifd:
        case ExifType::SLong:
            for (std::size_t i = 0; i < kept; ++i) {
                auto value = *tiff.U32(offset + 4 * i);
                tag.ints.push_back(tag.type == ExifType::SLong ? std::int32_t(value) : value);
            }
            break;
        case ExifType::Rational:
        case ExifType::SRational:
            for (std::size_t i = 0; i < kept; ++i) {
                auto numerator = *tiff.U32(offset + 8 * i),
                     denominator = *tiff.U32(offset + 8 * i + 4);
                if (tag.type == ExifType::SRational)
                    tag.fractions.emplace_back(std::int32_t(numerator), std::int32_t(denominator));
                else
                    tag.fractions.emplace_back(numerator, denominator);
            }
            break;
        case ExifType::Float:
            for (std::size_t i = 0; i < kept; ++i) {
                std::uint32_t bits = *tiff.U32(offset + 4 * i);
                float value;
                // The bits are first assembled in the file's byte order and then copied unchanged
                // into the float, so 0x3F800000 gives 1.0 for either order.
                std::memcpy(&value, &bits, sizeof value);
                tag.reals.push_back(value);
            }
            break;
        case ExifType::Double:
            for (std::size_t i = 0; i < kept; ++i) {
                std::uint64_t bits = tiff.U64(offset + 8 * i);
                double value;
                std::memcpy(&value, &bits, sizeof value);
                tag.reals.push_back(value);
            }
            break;
    }
    return tag;
}

// Walks the directories of a TIFF structure. Directories to visit are queued, never recursed
// into, and each offset is visited once.
class Walker {
  public:
    explicit Walker(const TiffReader& tiff) : tiff_(tiff) {}

    // Offset 0 marks the end of a directory chain and is not queued. The limit counts every
    // directory accepted during the walk, the first included, and the set of seen offsets ends a
    // chain that links back to itself.
    void Queue(std::uint64_t offset, Directory directory) {
        if (offset == 0 || queued_ >= kMaxDirectories) return;
        if (!seen_.insert(offset).second) return;
        ++queued_;
        pending_.emplace_back(offset, directory);
    }

    // Reads everything reachable from the first directory. Call it once per Walker, since the
    // collected tags are moved out at the end.
    Exif Run(std::uint64_t first) {
        Queue(first, Directory::Image);
        // The main image's directories come first; thumbnails and sub-images found on the way
        // wait until those are done, so the main image's tags win.
        for (std::size_t next = 0; next < pending_.size(); ++next) {
            // Copied out of the vector on purpose: ReadDirectory appends to pending_, and a
            // reference into it could dangle after a reallocation.
            auto [offset, directory] = pending_[next];
            ReadDirectory(offset, directory);
            // Works on the unvisited part alone. If Image, Exif, Image are waiting, the order
            // becomes Exif, Image, Image; the partition is stable, so directories of equal rank
            // keep the order in which they were found.
            std::stable_partition(pending_.begin() + next + 1, pending_.end(),
                                  [](const auto& item) { return item.second != Directory::Image; });
        }
        return std::move(exif_);
    }

  private:
    // A directory is a two-byte count, that many 12-byte entries, and the four-byte offset of the
    // next directory. When the data ends early, the tags read so far are kept.
    void ReadDirectory(std::uint64_t offset, Directory directory) {
        auto count = tiff_.U16(offset);
        if (!count) return;
        for (std::uint32_t i = 0; i < *count; ++i) {
            // For a directory at offset 8 the first entry is at 10 and the third at 8 + 2 + 24 =
            // 34.
            const std::uint64_t entry = offset + 2 + 12 * std::uint64_t(i);
            // Leaving the function also passes over the link to the next directory, which would
            // lie even further beyond the end.
            if (!tiff_.Has(entry, 12)) return;
            auto id = *tiff_.U16(entry);
            if (directory != Directory::Gps && directory != Directory::Interop) {
                // These entries point at other directories: they are queued for a visit and do not
                // become tags themselves.
                if (id == 0x8769 || id == 0x8825 || id == 0xA005 || id == 0x014A) {
                    QueueLinked(entry, id);
                    continue;
                }
            }
            const char* name = TagNameOf(directory, id);
            // A name already read is skipped before its values are, so that repeated entries
            // cannot make the reader copy the same large value over and over.
            if (!name || exif_.Find(name)) continue;
            // An entry that cannot be read leaves its name free, so a directory visited later can
            // still supply the tag.
            if (auto tag = ReadEntry(tiff_, entry, name)) exif_.Add(std::move(*tag));
        }
        // The link follows the last entry: with three entries in a directory at offset 8 it is at
        // 8 + 2 + 36 = 46. It is followed for Image directories alone.
        if (directory == Directory::Image)
            if (auto next = tiff_.U32(offset + 2 + 12 * std::uint64_t(*count)))
                Queue(*next, Directory::Image);
    }

    // Reads the pointer entry like an ordinary tag, with an empty name because the tag is thrown
    // away after its offsets are taken.
    void QueueLinked(std::uint64_t entry, std::uint16_t id) {
        auto tag = ReadEntry(tiff_, entry, "");
        if (!tag) return;
        const Directory directory = id == 0x8769   ? Directory::Exif
                                    : id == 0x8825 ? Directory::Gps
                                    : id == 0xA005 ? Directory::Interop
                                                   : Directory::Image;
        // An entry may list several offsets, as SubIFDs can. One whose type yields no integers,
        // such as Ascii, queues nothing.
        for (auto offset : tag->ints)
            Queue(std::uint64_t(offset), directory);
    }

    // A reference, so the reader must live as long as the walker.
    const TiffReader& tiff_;
    Exif exif_;
    std::set<std::uint64_t> seen_;
    std::vector<std::pair<std::uint64_t, Directory>> pending_;
    int queued_ = 0;
};

// No bounds check here or in the two readers below: callers make sure the bytes exist.
std::uint32_t BigEndian32(std::string_view data, std::size_t at) {
    auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(data[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
std::uint16_t BigEndian16(std::string_view data, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(data[at]) << 8 |
                         static_cast<unsigned char>(data[at + 1]));
}
// Starts at the last byte, the most significant one: 2C 01 read as two bytes gives 0x012C = 300.
// At most four bytes fit the result.
std::uint32_t LittleEndian(std::string_view data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(data[at + i]);
    return value;
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Walks the segments of JPEG data up to its image data: `visit(marker, at, length)` for each
// segment that has a length (the segment's bytes are file[at + 4, at + 2 + length)), until it
// answers true. Every segment lies inside the data.
template <class Visit>
void WalkJpegSegments(std::string_view file, Visit visit) {
    // Starts behind the two-byte FF D8 marker, whose presence the callers have checked.
    std::size_t at = 2;
    while (at + 4 <= file.size()) {
        if (static_cast<unsigned char>(file[at]) != 0xFF) return;
        const unsigned char marker = static_cast<unsigned char>(file[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, so the bytes after them are the next marker and must not be
        // read as a length.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return;  // image data or its end
        const std::size_t length = BigEndian16(file, at + 2);
        // The length counts its own two bytes, so a value below 2 is malformed. A segment at 2
        // with length 16 ends at 2 + 2 + 16 = 20, where the next marker is expected.
        if (length < 2 || at + 2 + length > file.size()) return;
        if (visit(marker, at, length)) return;
        at += 2 + length;
    }
}

// The TIFF structure in a JPEG's APP1 "Exif" segment.
std::optional<std::string_view> JpegExif(std::string_view file) {
    std::optional<std::string_view> tiff;
    WalkJpegSegments(file, [&](unsigned char marker, std::size_t at, std::size_t length) {
        auto segment = file.substr(at + 4, length - 2);
        // APP1 is also used for other data such as XMP, so the prefix is tested too and the walk
        // goes on if it differs. The explicit 6 is needed because a view built from the bare
        // literal would end at the first NUL.
        if (marker != 0xE1 || !segment.starts_with(std::string_view("Exif\0\0", 6))) return false;
        tiff = segment.substr(6);
        return true;
    });
    return tiff;
}

// The TIFF structure in a PNG's eXIf chunk.
std::optional<std::string_view> PngExif(std::string_view file) {
    std::size_t at = kPngSignature.size();
    while (at + 8 <= file.size()) {
        // A chunk is a four-byte length, a four-byte type, the data and a four-byte checksum; the
        // length counts the data alone.
        const std::uint32_t length = BigEndian32(file, at);
        auto type = file.substr(at + 4, 4);
        // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap.
        if (length > file.size() - at - 8) return std::nullopt;
        if (type == "eXIf") {
            auto chunk = file.substr(at + 8, length);
            // Some writers keep the JPEG segment's "Exif\0\0" in front.
            if (chunk.starts_with(std::string_view("Exif\0\0", 6))) chunk.remove_prefix(6);
            return chunk;
        }
        if (type == "IEND") return std::nullopt;  // some writers put eXIf behind the image data
        // The 12 covers length, type and checksum: a 13-byte IHDR at 8 is followed by a chunk at
        // 33.
        at += 12 + std::size_t(length);
    }
    return std::nullopt;
}

// Decides whether an Undefined value can be shown as text. Padding of NULs and blanks at the end
// is ignored, and a value that is empty or all padding does not count as text.
bool PrintableText(std::string_view bytes) {
    if (bytes.size() > kMaxPrintableBytes) return false;
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\0' || bytes[end - 1] == ' '))
        --end;
    if (end == 0) return false;
    return std::all_of(bytes.begin(), bytes.begin() + end, [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 32 && u < 127;
    });
}

std::string RealText(double value) {
    char buffer[64];
    // %g keeps six significant digits, so 3.14159265 is shown as 3.14159.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// "2024:01:31 12:30:00" (also with '-' between the date's fields).
std::optional<CivilTime> ParseExifTime(std::string_view text) {
    // All positions read below lie within the first 19 characters; anything after them is ignored.
    // The separators are not compared, which is how both ':' and '-' are accepted.
    if (text.size() < 19) return std::nullopt;
    auto number = [&](std::size_t at, std::size_t digits) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // The blank date "0000:00:00 00:00:00" consists of valid digits and is turned down here by its
    // year. Second 60 is let through for leap seconds.
    if (*year == 0 || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 ||
        *minute > 59 || *second > 60)
        return std::nullopt;
    return CivilTime{*year, *month, *day, *hour, *minute, *second, 0};
}

}  // namespace

// Builds the form for display: Ascii as it is, Undefined as text or a byte count, and numbers as a
// comma-separated list.
std::string ExifTag::Text() const {
    switch (type) {
        case ExifType::Ascii:
            return bytes;
        case ExifType::Undefined:
            if (PrintableText(bytes)) {
                std::string text = bytes;
                while (!text.empty() && (text.back() == '\0' || text.back() == ' '))
                    text.pop_back();
                return text;
            }
            // Uses the declared count, which can be larger than the number of bytes kept.
            return std::to_string(count) + " bytes";
        default:
            break;
    }
    std::string text;
    // Adds a comma before every value but the first, giving "8,8,8" for three integers or "1/125"
    // for a single fraction.
    auto separate = [&] {
        if (!text.empty()) text += ",";
    };
    for (auto value : ints)
        separate(), text += std::to_string(value);
    for (auto [numerator, denominator] : fractions)
        separate(), text += std::to_string(numerator) + "/" + std::to_string(denominator);
    for (auto value : reals)
        separate(), text += RealText(value);
    // Shows that the file declared more values than ReadEntry kept.
    if (count > kMaxValuesPerTag) text += ",...";
    return text;
}

// Takes the first integer, or the first real if that is missing or zero. Fractions are not
// consulted, so a tag holding 1/125 gives 0; use Real for those.
std::int64_t ExifTag::Int() const {
    if (!ints.empty() && ints.front() != 0) return ints.front();
    // Converting a NaN, an infinity or a value out of range to an integer is undefined in C++. The
    // bound lies just under the int64 limit of about 9.22e18.
    if (!reals.empty() && std::isfinite(reals.front()) && std::fabs(reals.front()) < 9.2e18)
        return std::int64_t(reals.front());
    return 0;
}

// Tries reals, integers and fractions in turn, looking at the first value of each.
double ExifTag::Real() const {
    if (!reals.empty() && reals.front() != 0) return reals.front();
    if (!ints.empty() && ints.front() != 0) return double(ints.front());
    if (!fractions.empty()) {
        auto [numerator, denominator] = fractions.front();
        // The fraction 1/125 gives 0.008. With a zero denominator the numerator is returned by
        // itself instead of an infinity or NaN.
        return denominator == 0 ? double(numerator) : double(numerator) / double(denominator);
    }
    return 0;
}

// The first tag under a name stays and a later one is dropped. Walker relies on this together with
// its visiting order.
void Exif::Add(ExifTag tag) {
    if (Find(tag.name)) return;
    tags_.push_back(std::move(tag));
}

// The pointer refers to a tag held by this object and must not outlive it.
const ExifTag* Exif::Find(std::string_view name) const {
    for (const auto& tag : tags_)
        if (tag.name == name) return &tag;
    return nullptr;
}

// A missing tag and a stored zero both give 0; callers that need to tell them apart use Find.
std::int64_t Exif::Int(std::string_view name) const {
    auto tag = Find(name);
    return tag ? tag->Int() : 0;
}

double Exif::Real(std::string_view name) const {
    auto tag = Find(name);
    return tag ? tag->Real() : 0;
}

// Unlike ExifTag::Text this returns stored text alone: a tag of another type gives an empty
// string, not a formatted value.
std::string Exif::Text(std::string_view name) const {
    auto tag = Find(name);
    return tag && tag->type == ExifType::Ascii ? tag->bytes : std::string();
}

std::optional<std::pair<double, double>> Exif::LatLong() const {
    auto degrees = [&](std::string_view name, std::string_view refName,
                       char negative) -> std::optional<double> {
        auto tag = Find(name);
        if (!tag || tag->fractions.size() < 3) return std::nullopt;
        double value = 0, scale = 1;
        // Adds degrees, minutes and seconds with the divisors 1, 60 and 3600: 52/1, 30/1 and 36/1
        // give 52 + 0.5 + 0.01 = 52.51.
        for (int i = 0; i < 3; ++i, scale *= 60) {
            auto [numerator, denominator] = tag->fractions[i];
            if (denominator == 0) return std::nullopt;
            value += double(numerator) / double(denominator) / scale;
        }
        auto ref = Text(refName);
        // Southern and western positions are negative. The reference letter is accepted in lower
        // case too, and without one the value stays positive.
        if (!ref.empty() && (ref[0] == negative || ref[0] == negative + ('a' - 'A')))
            value = -value;
        return value;
    };
    auto latitude = degrees("GPSLatitude", "GPSLatitudeRef", 'S');
    auto longitude = degrees("GPSLongitude", "GPSLongitudeRef", 'W');
    // One coordinate without the other is no position, so both must have been read.
    if (!latitude || !longitude) return std::nullopt;
    return std::pair{*latitude, *longitude};
}

std::optional<Time> Exif::Taken() const {
    // DateTime is used when DateTimeOriginal is missing or does not parse. The result is taken as
    // local time; the OffsetTime tags are not consulted.
    for (auto name : {"DateTimeOriginal", "DateTime"})
        if (auto civil = ParseExifTime(Text(name)))
            return Time::FromCivil(*civil, Time::Zone::Local);
    return std::nullopt;
}

Result<Exif> DecodeTiffExif(std::string_view data) {
    TiffReader tiff(data);
    if (!tiff.Start()) return Fail("exif: no TIFF header");
    auto first = tiff.U32(4);
    // Checks that the directory's two-byte count is inside the data; the entries are checked one
    // at a time during the walk.
    if (!first || !tiff.Has(*first, 2)) return Fail("exif: no image directory");
    Exif exif = Walker(tiff).Run(*first);
    if (exif.Tags().empty()) return Fail("exif: no tags");
    return exif;
}

Result<Exif> DecodeExif(std::string_view file) {
    // Once a JPEG or PNG signature matches, the result depends on the embedded segment or chunk;
    // there is no second try as plain TIFF.
    if (file.starts_with("\xFF\xD8")) {
        auto tiff = JpegExif(file);
        if (!tiff) return Fail("exif: no EXIF segment in the JPEG data");
        return DecodeTiffExif(*tiff);
    }
    if (file.starts_with(kPngSignature)) {
        auto tiff = PngExif(file);
        if (!tiff) return Fail("exif: no eXIf chunk in the PNG data");
        return DecodeTiffExif(*tiff);
    }
    return DecodeTiffExif(file);
}

std::optional<ImageHeader> ReadImageHeader(std::string_view file) {
    auto header = [](std::string format, std::int64_t width,
                     std::int64_t height) -> std::optional<ImageHeader> {
        // Applies to every format below: a zero or negative size counts as no header at all.
        if (width <= 0 || height <= 0) return std::nullopt;
        return ImageHeader{std::move(format), width, height};
    };
    if (file.starts_with(kPngSignature)) {
        // IHDR has to be the first chunk. After the 8-byte signature, its length and type take
        // bytes 8 to 15, so width and height are at 16 and 20.
        if (file.size() < 24 || file.substr(12, 4) != "IHDR") return std::nullopt;
        return header("png", BigEndian32(file, 16), BigEndian32(file, 20));
    }
    if (file.starts_with("GIF87a") || file.starts_with("GIF89a")) {
        if (file.size() < 10) return std::nullopt;
        return header("gif", LittleEndian(file, 6, 2), LittleEndian(file, 8, 2));
    }
    if (file.starts_with("BM")) {
        if (file.size() < 26) return std::nullopt;
        // Read as signed because a negative height marks rows stored from the top down: -480 means
        // 480 rows.
        const std::int32_t height = std::int32_t(LittleEndian(file, 22, 4));
        return header("bmp", std::int32_t(LittleEndian(file, 18, 4)),
                      height < 0 ? -std::int64_t(height) : height);
    }
    if (file.starts_with("RIFF") && file.size() >= 30 && file.substr(8, 4) == "WEBP") {
        auto kind = file.substr(12, 4);
        // VP8X stores each side minus one in 24 bits, so a stored 639 means 640 pixels.
        if (kind == "VP8X")
            return header("webp", LittleEndian(file, 24, 3) + 1, LittleEndian(file, 27, 3) + 1);
        if (kind == "VP8L" && static_cast<unsigned char>(file[20]) == 0x2F) {
            // VP8L packs both sides, again minus one, into 14 bits each, with the width in the
            // lowest bits.
            const std::uint32_t bits = LittleEndian(file, 21, 4);
            return header("webp", (bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1);
        }
        // The mask removes the top two bits of each field, which hold a scaling hint and not part
        // of the size.
        if (kind == "VP8 ")
            return header("webp", LittleEndian(file, 26, 2) & 0x3FFF,
                          LittleEndian(file, 28, 2) & 0x3FFF);
        return std::nullopt;
    }
    if (file.starts_with("\xFF\xD8")) {
        std::optional<ImageHeader> found;
        WalkJpegSegments(file, [&](unsigned char marker, std::size_t at, std::size_t length) {
            // Start-of-frame markers: C0-CF except DHT (C4), JPG (C8) and DAC (CC).
            if (marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 ||
                marker == 0xCC)
                return false;
            // Seven bytes cover the length, the sample precision and both sides. JPEG stores the
            // height first, hence the width from at + 7. A shorter segment leaves found empty, and
            // the walk stops either way.
            if (length >= 7)
                found = header("jpeg", BigEndian16(file, at + 7), BigEndian16(file, at + 5));
            return true;
        });
        return found;
    }
    // Tried last because it decodes the whole tag structure instead of looking at a few fixed
    // positions. A missing size tag reads as 0, which header turns down.
    if (auto exif = DecodeTiffExif(file))
        return header("tiff", exif->Int("ImageWidth"), exif->Int("ImageLength"));
    return std::nullopt;
}

}  // namespace data
