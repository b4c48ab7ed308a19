/*
 * Turns a photo's bytes into one record of facts, and turns records and decoded tags into text.
 * ReadExifRecord decodes the tags and hands them to ExifFromData, or fills a dummy record from the
 * image header when there are none. Zero in a number field means that nothing is known, which is
 * what AddExifStats relies on to leave items out. ExifFields takes the decoded tags directly, not
 * the record, and labels them through ExifAnnotation.
 */
#include "kestrel/files/core/ExifRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/Strings.h"
#include "data/TimeHelpers.h"

namespace kestrel {

const std::vector<std::string>& ExifFileExts() {
    static const std::vector<std::string> exts{"jpg", "png", "gif", "tif",
                                               "bmp", "dng", "raw", "rw2"};
    return exts;
}

// The comparison is exact, so the caller must lower the case first: "rw2" is found, "JPG" is not.
bool IsExifFileExt(std::string_view lowerCaseExt) {
    const auto& exts = ExifFileExts();
    return std::find(exts.begin(), exts.end(), lowerCaseExt) != exts.end();
}

EXIF ExifFromData(const data::Exif& exif) {
    EXIF record;
    record.w = exif.Int("PixelXDimension");
    // A 0 counts as no value here, so the next tag is tried; height and focal length fall back in
    // the same way.
    if (record.w == 0) record.w = exif.Int("ImageWidth");
    record.h = exif.Int("PixelYDimension");
    if (record.h == 0) record.h = exif.Int("ImageLength");
    record.model = data::JoinWords({exif.Text("Make"), exif.Text("Model")});
    record.iso = exif.Int("ISOSpeedRatings");
    record.orientation = exif.Int("Orientation");
    record.focalLength = exif.Real("FocalLengthIn35mmFilm");
    if (record.focalLength == 0) record.focalLength = exif.Real("FocalLength");
    record.zoom = exif.Real("DigitalZoomRatio");
    // Seconds become milliseconds in steps of 0.01: 1/3 s is 333.333 ms, or 33333.3 steps, which
    // rounds to 33333 and gives 333.33. Anything below 0.005 ms becomes 0 and so shows no item.
    record.exposure = std::round(exif.Real("ExposureTime") * 1000 / 0.01) * 0.01;
    record.fnumber = exif.Real("FNumber");
    if (record.fnumber == 0) record.fnumber = exif.Real("ApertureValue");
    if (record.fnumber == 0) record.fnumber = exif.Real("MaxApertureValue");
    if (auto position = exif.LatLong()) {
        record.lat = position->first;
        record.long_ = position->second;
    }
    // With EXIF data but no date in it, the time keeps its initial value; the file's modification
    // time serves only the dummy record.
    if (auto taken = exif.Taken()) record.taken = *taken;
    return record;
}

EXIF ReadExifRecord(std::string_view file, data::Time modified) {
    if (auto exif = data::DecodeExif(file)) return ExifFromData(*exif);
    EXIF record;
    // Set before the header is tried, so bytes that are no image at all still come back as a
    // dummy, with size 0.
    record.dummy = true;
    if (auto header = data::ReadImageHeader(file)) {
        record.w = header->width;
        record.h = header->height;
    }
    record.taken = modified;
    return record;
}

std::string ExifNumber(double value) {
    char buffer[400];  // room for the largest double with six decimals
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    std::string text = buffer;
    // 2.800000 loses its zeros down to 2.8. 100.000000 loses six zeros and then the point; the
    // point stops the loop before it reaches the zeros of 100. Text without a point, such as
    // "inf", is left alone.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// Items are appended in a fixed order after whatever the list already holds.
void AddExifStats(data::Strings& items, const EXIF& exif) {
    if (exif.w > 0 && exif.h > 0)
        items.push_back("dim:" + std::to_string(exif.w) + "x" + std::to_string(exif.h));
    if (exif.iso != 0) items.push_back("ISO:" + std::to_string(exif.iso));
    if (exif.exposure != 0) items.push_back("msec:" + ExifNumber(exif.exposure));
    if (exif.fnumber != 0) items.push_back("F:" + ExifNumber(exif.fnumber));
    if (exif.focalLength > 0) items.push_back("mm:" + ExifNumber(exif.focalLength));
    // A ratio of 1 means no digital zoom, so it is left out like an unknown one.
    if (exif.zoom != 0 && exif.zoom != 1) items.push_back("zoom:" + ExifNumber(exif.zoom));
    // IsZero is asked first, so the year is taken only from a time that is set.
    if (!exif.taken.IsZero() && exif.taken.Year() >= 1990)
        items.push_back("at:" + data::FormatTimeStamp(data::TimeStamp(exif.taken)));
    // 0 is unknown and 1 is the normal position, so neither gives an item; 9 is left out as well.
    if (exif.orientation > 1 && exif.orientation != 9)
        items.push_back("orientation:" + std::to_string(exif.orientation));
    if (exif.lat != 0 && exif.long_ != 0)
        items.push_back("GPS:" + ExifNumber(exif.lat) + "," + ExifNumber(exif.long_));
    if (!data::StringIsEmpty(exif.model)) items.push_back("camera:" + exif.model);
}

std::string ExifAnnotation(std::string_view name, std::int64_t value) {
    struct Meaning {
        const char* tag;
        std::int64_t value;
        const char* text;
    };
    // Each text starts with a blank because ExifFields appends it straight to the value: "2"
    // becomes "2 (inch)".
    static const Meaning meanings[] = {
        {"ColorSpace", 1, " (sRGB)"},
        {"LightSource", 0, " (auto)"},
        {"LightSource", 1, " (daylight)"},
        {"LightSource", 2, " (fluorescent)"},
        {"LightSource", 3, " (tungsten)"},
        {"LightSource", 4, " (flash)"},
        {"Orientation", 1, " (Normal)"},
        {"Orientation", 2, " (Flip Horizontal)"},
        {"Orientation", 3, " (Rotate 180)"},
        {"Orientation", 4, " (Flip Vertical)"},
        {"Orientation", 5, " (Transpose)"},
        {"Orientation", 6, " (Rotate 270)"},
        {"Orientation", 7, " (Traverse)"},
        {"Orientation", 8, " (Rotate 90)"},
        {"MeteringMode", 1, " (Average)"},
        {"MeteringMode", 2, " (center)"},
        {"MeteringMode", 3, " (spot)"},
        {"MeteringMode", 4, " (multi spot)"},
        {"MeteringMode", 5, " (multi segment)"},
        {"MeteringMode", 6, " (partial)"},
        {"WhiteBalance", 0, " (auto)"},
        {"WhiteBalance", 1, " (manual)"},
        {"ResolutionUnit", 2, " (inch)"},
        {"ResolutionUnit", 3, " (cm)"},
        {"ExposureProgram", 1, " (manual)"},
        {"ExposureProgram", 2, " (normal)"},
        {"ExposureProgram", 3, " (aperture priority)"},
        {"ExposureProgram", 4, " (shutter priority)"},
        {"ExposureProgram", 5, " (creative shot)"},
        {"ExposureProgram", 6, " (action shot)"},
    };
    // The flash value is a set of bits; only the lowest says whether the flash fired.
    if (name == "Flash") return (value & 1) ? " (used)" : " (not used)";
    // A pair that is not in the table, such as LightSource 10, gets an empty text, and the row
    // then shows the bare value.
    for (const auto& meaning : meanings)
        if (name == meaning.tag && value == meaning.value) return meaning.text;
    return {};
}

std::vector<NamedStringValue> ExifFields(const data::Exif& exif) {
    std::vector<NamedStringValue> fields;
    fields.reserve(100);
    for (const auto& tag : exif.Tags()) {
        std::string value = tag.Text();
        const auto first = value.find_first_not_of("[]");
        // For "[2]" the first kept position is 1 and the last is 1, so the length is 1 + 1 - 1 = 1
        // and "2" remains. A value that is empty or all brackets has no such position and becomes
        // empty. Brackets inside the text stay.
        value = first == std::string::npos
                    ? std::string()
                    : value.substr(first, value.find_last_not_of("[]") + 1 - first);
        std::erase(value, '"');
        fields.push_back({tag.name, value + ExifAnnotation(tag.name, tag.FirstInt())});
    }
    // Stable, so tags whose names differ only in case, or not at all, keep the order in which they
    // were decoded.
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
        return data::StringCompare(a.Name, b.Name, true) < 0;
    });
    return fields;
}

// The host is used as given, so it carries its scheme and no trailing slash. The buffer is ample
// for real positions: "-90.000000" and "-180.000000" take 10 and 11 characters.
std::string GeoTagMapAddress(std::string_view mapHost, double lat, double long_) {
    char query[96];
    std::snprintf(query, sizeof query, "/maps?q=%f,%f", lat, long_);
    return std::string(mapHost) + query;
}

}  // namespace kestrel
