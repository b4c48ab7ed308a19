#pragma once
// A small zip codec for the program's own archives: one deflated entry without time stamp or
// comment is written; archives with stored or deflated entries are read. The reader trusts
// nothing that the archive says: sizes, offsets and counts are checked against the archive itself
// and against kMaxZipEntrySize before any memory is taken, and every entry's CRC-32 is verified.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Error.h"

namespace data {

// The largest entry content that is written or read.
inline constexpr std::uint64_t kMaxZipEntrySize = std::uint64_t{1} << 30;

// A zip archive holding one entry with the content, deflated at level 5, with no modification
// time, no comment and no data descriptor.
Result<std::string> ZipSingleEntry(std::string_view entryName, std::string_view content);

// Builds a one-entry archive as ZipSingleEntry does, from content given in parts.
class ZipDeflater {
  public:
    explicit ZipDeflater(std::string entryName);
    ~ZipDeflater();
    ZipDeflater(const ZipDeflater&) = delete;
    ZipDeflater& operator=(const ZipDeflater&) = delete;

    void Write(std::string_view content);
    // The archive, or the first failure.
    Result<std::string> Finish() &&;

  private:
    void Deflate(std::string_view content, bool last);

    std::string name_;
    std::string archive_;
    std::unique_ptr<struct ZipStream> stream_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    std::optional<Error> error_;
};

struct ZipEntry {
    std::string Name;
    std::uint16_t Method = 0;  // 0 stored, 8 deflated
    std::uint16_t Flags = 0;
    std::uint32_t Crc = 0;
    std::uint64_t CompressedSize = 0;
    std::uint64_t Size = 0;
    std::uint64_t LocalHeaderOffset = 0;
};

// Reads the directory of an archive held in memory.
class ZipReader {
  public:
    static Result<ZipReader> Open(std::string archive);

    const std::vector<ZipEntry>& Entries() const { return entries_; }
    // The content of an entry, checked against its recorded size and CRC-32.
    Result<std::string> Read(const ZipEntry& entry) const;

  private:
    explicit ZipReader(std::string archive) : archive_(std::move(archive)) {}

    std::string archive_;
    std::vector<ZipEntry> entries_;
};

}  // namespace data
