/*
 * Collects font family names by parsing font files. A folder scan picks and sorts the files, reads
 * each one whole and passes its bytes to a parser, which finds the 'name' table through the table
 * directory and decodes one record of it. Offsets taken from the file go through a bounds-checking
 * reader, so damaged data ends in an error or an empty name. The system folder's names are kept in
 * one shared vector, filled once and reached through FontNames, which makes sure of the load
 * first.
 */
#include "data/Fonts.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>

#include "data/Utf.h"

namespace data {

namespace {

// Big-endian reads that fail instead of reading beyond the data.
class FontReader {
  public:
    // Keeps only a view, so the font data must outlive the reader.
    explicit FontReader(std::string_view data) : data_(data) {}

    std::optional<std::uint32_t> U32(std::size_t at) const {
        // Testing `at` first keeps the subtraction from wrapping below zero, and no sum with `at`
        // can overflow. With 10 bytes and `at` 7, 3 are left, too few for four.
        if (at > data_.size() || data_.size() - at < 4) return std::nullopt;
        return (std::uint32_t(Byte(at)) << 24) | (std::uint32_t(Byte(at + 1)) << 16) |
               (std::uint32_t(Byte(at + 2)) << 8) | std::uint32_t(Byte(at + 3));
    }
    std::optional<std::uint16_t> U16(std::size_t at) const {
        if (at > data_.size() || data_.size() - at < 2) return std::nullopt;
        return std::uint16_t((Byte(at) << 8) | Byte(at + 1));
    }
    // The bytes [at, at + length), when they lie inside the data.
    std::optional<std::string_view> Bytes(std::size_t at, std::size_t length) const {
        if (at > data_.size() || data_.size() - at < length) return std::nullopt;
        return data_.substr(at, length);
    }

  private:
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise turn negative
    // and spoil the higher bits of the number.
    unsigned Byte(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
    std::string_view data_;
};

// Takes exactly four letters and the terminator, and packs them in the order U32 reads them:
// "name" gives 0x6E616D65.
constexpr std::uint32_t Tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

// UTF-16 big-endian text with every character outside printable ASCII given as '?'.
std::string PrintableFromUtf16BE(std::string_view bytes) {
    std::string out;
    // An odd last byte is no full unit and is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit =
            (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
        // A pair yields one '?': D83D gives it and the DE00 after it is skipped. A second half
        // without its first gets a '?' of its own.
        if (unit >= 0xDC00 && unit <= 0xDFFF && i >= 2) {
            const unsigned before = (static_cast<unsigned char>(bytes[i - 2]) << 8) |
                                    static_cast<unsigned char>(bytes[i - 1]);
            if (before >= 0xD800 && before <= 0xDBFF) continue;  // second half of a pair
        }
        out += (unit >= 0x20 && unit < 0x7F) ? char(unit) : '?';
    }
    return out;
}

// The family name from the 'name' table at [offset, offset + length).
std::string FamilyFromNameTable(const FontReader& file, std::size_t offset, std::size_t length) {
    // Later offsets are checked against this table alone, so a record cannot point into another
    // part of the file.
    auto table = file.Bytes(offset, length);
    if (!table) return {};
    const FontReader name(*table);
    const auto count = name.U16(2), stringOffset = name.U16(4);
    if (!count || !stringOffset) return {};
    for (std::size_t i = 0; i < *count; ++i) {
        // Six bytes of header, then twelve for each record; the record with index 2 starts at 30.
        const std::size_t record = 6 + 12 * i;
        const auto platform = name.U16(record), encoding = name.U16(record + 2),
                   nameID = name.U16(record + 6), size = name.U16(record + 8),
                   at = name.U16(record + 10);
        // A record cut off by the table's end stops the search, whereas a text out of bounds below
        // only passes over its own record. The first usable record wins, whatever its language.
        if (!platform || !encoding || !nameID || !size || !at) return {};
        if (*nameID != 1) continue;
        // Unicode platform, or Microsoft platform with a Unicode encoding (BMP or full).
        const bool unicode =
            *platform == 0 || (*platform == 3 && (*encoding == 1 || *encoding == 10));
        if (!unicode) continue;
        auto bytes = name.Bytes(std::size_t(*stringOffset) + *at, *size);
        if (!bytes) continue;
        return PrintableFromUtf16BE(*bytes);
    }
    return {};
}

std::filesystem::path PathFromUtf8(const std::string& text) {
    // A char8_t string makes path read the bytes as UTF-8; a plain string would be taken in the
    // native narrow encoding on Windows.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::optional<std::string> ReadFontFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// Written only inside the call_once of LoadFontNames, so it can be read without a lock once that
// has returned.
std::vector<std::string> fontNames;
std::once_flag fontNamesLoaded;

}  // namespace

Result<std::string> TrueTypeFamilyName(std::string_view fontData) {
    const FontReader file(fontData);
    std::size_t fontStart = 0;
    auto version = file.U32(0);
    if (!version) return Fail("font: file too short");
    if (*version == Tag("ttcf")) {
        // A collection: the first font's offset table.
        const auto count = file.U32(8), first = file.U32(12);
        if (!count || *count == 0 || !first) return Fail("font: bad collection header");
        fontStart = *first;
        version = file.U32(fontStart);
        if (!version) return Fail("font: bad collection offset");
    }
    if (*version != 0x00010000 && *version != Tag("true") && *version != Tag("OTTO")) {
        return Fail("font: not a TrueType font");
    }
    const auto tables = file.U16(fontStart + 4);
    // Checks the whole directory at once: 12 bytes of header and 16 for each table. The loop below
    // relies on this when it uses U32 results without testing them.
    if (!tables || !file.Bytes(fontStart + 12, std::size_t(*tables) * 16)) {
        return Fail("font: table directory out of bounds");
    }
    for (std::size_t i = 0; i < *tables; ++i) {
        const std::size_t entry = fontStart + 12 + 16 * i;
        if (*file.U32(entry) != Tag("name")) continue;
        // Table offsets count from the start of the file even in a collection, so `fontStart` is
        // not added. A table out of bounds gives an empty name, not an error.
        return FamilyFromNameTable(file, *file.U32(entry + 8), *file.U32(entry + 12));
    }
    return std::string();
}

std::vector<std::string> TrueTypeFontNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // A failed open or step ends the scan and keeps the files found so far. An error from
    // is_regular_file does not end it, because increment sets `ec` anew before the condition is
    // tested.
    for (std::filesystem::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::u8string extension = it->path().extension().u8string();
        for (auto& c : extension) {
            if (c >= u8'A' && c <= u8'Z') c = char8_t(c - u8'A' + u8'a');
        }
        if (extension == u8".ttf" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    // A directory listing has no defined order; sorting makes the order of the names repeatable.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    for (const auto& path : files) {
        const auto data = ReadFontFile(path);
        if (!data) continue;
        auto name = TrueTypeFamilyName(*data);
        if (!name) continue;
        if (std::find(names.begin(), names.end(), *name) == names.end()) names.push_back(*name);
    }
    return names;
}

std::vector<std::string> TrueTypeFontNames() {
    return TrueTypeFontNamesIn(FontsFolder());
}

const std::vector<std::string>& FontNames() {
    LoadFontNames();
    return fontNames;
}

void LoadFontNames() {
    // Callers that come during the load wait for it. If it throws, the flag stays unset and the
    // next call tries again.
    std::call_once(fontNamesLoaded, [] { fontNames = TrueTypeFontNames(); });
}

std::vector<std::string> FontNamesKeeping(std::vector<std::string> names,
                                          const std::vector<std::string>& kept) {
    // The search covers `names` as it grows, so a family repeated in `kept` is added only once.
    for (const std::string& family : kept)
        if (!family.empty() && std::find(names.begin(), names.end(), family) == names.end())
            names.push_back(family);
    return names;
}

}  // namespace data
