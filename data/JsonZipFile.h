#pragma once
// The program's data files: one record as JSON text, either plain (a text file ending in a line
// feed) or compressed (a zip archive whose single deflated entry "<name>.json" holds the text,
// <name> being the file's name as SplitPath gives it). Files are written through a temporary file
// that replaces the old file only once it is safely on disk, so a failed save never loses the
// previous file; a dated copy of the previous file is the caller's business.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Json.h"

namespace data {

// The largest data file that is read, and the largest JSON text a compressed file may hold.
inline constexpr std::uint64_t kMaxDataFileSize = std::uint64_t{1} << 30;

// The entry name of a compressed data file: "Accounting.Bookings.kst" gives "Accounting.json".
std::string JsonEntryName(std::string_view fileName);

// Writes a data file whose JSON text `write` produces; the compressed form deflates the text as
// it is written instead of holding it whole.
Status SaveJSONWith(std::string_view fileName, bool useCompression,
                    const std::function<void(JsonWriter&)>& write);
// Reads the JSON text of a data file. A missing file gives a NotFound error.
Result<std::string> LoadJSONText(std::string_view fileName, bool useCompression);

// Saves a record. useEncryption has no effect: no data file is enciphered.
template <class T>
Status SaveJSON(std::string_view fileName, const T& data, bool useCompression,
                bool useEncryption = false) {
    return SaveJSONWith(fileName, useCompression,
                        [&data](JsonWriter& writer) { WriteJsonValue(writer, data); });
}

// Fills a record from a data file; the caller sets its defaults first, and what the file doesn't
// hold keeps them. Pass the useCompression the file was saved with. A missing file gives a
// NotFound error; a malformed file leaves the record untouched.
template <class T>
Status LoadJSON(std::string_view fileName, T& data, bool useCompression,
                bool useEncryption = false) {
    auto text = LoadJSONText(fileName, useCompression);
    if (!text) return Fail(text.error());
    // A plain file may hold more after its value; only the first value counts.
    Status status = useCompression ? FromJson(*text, data) : FromJsonPrefix(*text, data);
    if (!status) return Fail(Error("load " + std::string(fileName), status.error()));
    return {};
}

}  // namespace data
