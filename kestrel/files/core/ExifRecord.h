#pragma once
// The photo facts of one file as the file views use them: the record read once per photo, the
// items the status bar shows, and the rows of the EXIF dialog with their readable annotations.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Exif.h"
#include "data/Lists.h"
#include "data/Time.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

struct EXIF {
    std::int64_t w = 0, h = 0;
    std::string model;
    std::int64_t iso = 0;
    std::int64_t orientation = 0;
    double focalLength = 0;  // 35 mm equivalent when the photo names one
    double zoom = 0;
    double exposure = 0;  // milliseconds, rounded to hundredths
    double fnumber = 0;
    double lat = 0, long_ = 0;
    data::Time taken;
    bool dummy = false;  // made from the image header alone: the file holds no EXIF data
};

// The lower-case extensions whose files are read for EXIF data.
const std::vector<std::string>& ExifFileExts();
bool IsExifFileExt(std::string_view lowerCaseExt);

// The record of decoded EXIF data.
EXIF ExifFromData(const data::Exif& exif);
// The record of a photo file's bytes: from its EXIF data, or, when it has none, a dummy record with
// the header's pixel size (0 when unreadable) and the file's modification time as `taken`.
EXIF ReadExifRecord(std::string_view file, data::Time modified);

// The status bar's items of a record: "dim:", "ISO:", "msec:", "F:", "mm:", "zoom:", "at:",
// "orientation:", "GPS:", "camera:", each only when it says something.
void AddExifStats(data::Strings& items, const EXIF& exif);
// A real with six decimals, trailing zeros and a trailing point stripped: 2.8, 100.
std::string ExifNumber(double value);

// Every tag as a row of the EXIF dialog: the value's text with "[" and "]" trimmed from the ends
// and double quotes removed, then annotated by the tag's meaning; sorted by name ignoring letter
// case.
std::vector<NamedStringValue> ExifFields(const data::Exif& exif);
// The annotation of a tag's first integer value, e.g. " (inch)" for ResolutionUnit 2.
std::string ExifAnnotation(std::string_view name, std::int64_t value);

// The address of a web map page showing a position: host + "/maps?q=lat,long" (six decimals).
std::string GeoTagMapAddress(std::string_view mapHost, double lat, double long_);

}  // namespace kestrel
