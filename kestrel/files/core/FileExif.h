#pragma once
// The EXIF record of each photo file of the mirror, read once on demand and kept for the life of
// the file record. Any thread may ask: a record is published whole, so a reader sees none or a
// finished one; two readers of the same file may both read it, and the later store wins.

#include <memory>

#include "kestrel/files/core/ExifRecord.h"

namespace data {
class File;
}

namespace kestrel {

// The file's record: read on first demand when EXIF reading is on (`readExif`: the settings'
// Visual.EXIF as the caller read it) and the extension is one that photos have. A file that can't
// be read gets the shared empty record. Null when there is none.
std::shared_ptr<const EXIF> LoadEXIF(data::File* file, bool readExif);
// A loaded record with a position (latitude and longitude both non-zero).
bool HasGeoTag(data::File* file, bool readExif);
// The shared empty record.
const std::shared_ptr<const EXIF>& EmptyEXIF();

}  // namespace kestrel
