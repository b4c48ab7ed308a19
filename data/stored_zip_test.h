/*
 * Builds a zip archive in memory in one pass over the entries. Each entry's local header and
 * content go straight into the archive, while its directory record collects in a second string
 * that is appended after the last entry, followed by the end record. No entries gives just the
 * 22-byte end record.
 */
#pragma once
// Archives written byte by byte as other zip programs write them (entries stored, not
// compressed), for the tests of the zip reader and of the files kept in archives.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace data::testing_support {

inline void PutLittleEndian16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first: 0x04034b50 becomes the bytes 50 4B 03 04, which begin with PK.
inline void PutLittleEndian32(std::string& out, std::uint32_t value) {
    PutLittleEndian16(out, value & 0xFFFF);
    PutLittleEndian16(out, value >> 16);
}

// An archive of stored entries, with its central directory.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const auto put16 = [](std::string& out, std::size_t value) {
        PutLittleEndian16(out, static_cast<std::uint32_t>(value));
    };
    const auto put32 = [](std::string& out, std::size_t value) {
        PutLittleEndian32(out, static_cast<std::uint32_t>(value));
    };
    std::string archive, central;
    for (const auto& [name, content] : entries) {
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                               static_cast<uInt>(content.size()));
        const std::size_t offset = archive.size();
        // The 26 bytes that the local header and the directory record share, from version needed
        // to extra field length. Method 0 means stored, hence the same size twice.
        const auto header = [&](std::string& out) {
            put16(out, 10), put16(out, 0), put16(out, 0), put32(out, 0), put32(out, crc);
            put32(out, content.size()), put32(out, content.size());
            put16(out, name.size()), put16(out, 0);
        };
        put32(archive, 0x04034b50);
        header(archive);
        archive += name + content;
        put32(central, 0x02014b50);
        put16(central, 10);
        header(central);
        put16(central, 0), put16(central, 0), put16(central, 0), put32(central, 0);
        put32(central, offset);
        central += name;
    }
    // Taken before the directory is appended, since the end record must say where it begins.
    const std::size_t offset = archive.size();
    archive += central;
    put32(archive, 0x06054b50);
    put16(archive, 0), put16(archive, 0), put16(archive, entries.size());
    put16(archive, entries.size()), put32(archive, central.size()), put32(archive, offset);
    put16(archive, 0);
    return archive;
}

}  // namespace data::testing_support
