/*
 * Writes zip archives with a single deflated entry and reads archives with any number of entries,
 * all in memory. The writer leaves room for the local header, appends compressed data behind it as
 * content arrives, and at the end fills in that header and adds the central directory and end
 * record. Its first error is kept and handed out by Finish. Reading goes the other way: Open finds
 * the end record and lists the entries from the central directory, and Read unpacks one entry on
 * request, checking its recorded sizes and checksum.
 */
#include "data/Zip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace data {

namespace {

// Numbers are stored low byte first, so this one stands in the file as the bytes 50 4B 03 04.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
// Sizes of the fixed parts only; names, extra fields and comments come on top. Finish has to write
// exactly these: 4 bytes of signature and 26 of shared fields make the 30 here.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::uint16_t kVersion20 = 20;
constexpr std::uint16_t kFlagEncrypted = 0x1;
constexpr std::uint16_t kFlagUtf8 = 0x800;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
// Deflate can't shrink data by more than about 1032 to 1; a recorded size beyond that is a lie.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

void Put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Does no bounds check, so callers must make sure that at + 1 lies inside bytes. The casts to
// unsigned char keep bytes from 0x80 up from turning negative: 50 4B gives 0x4B50.
std::uint16_t Get16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Needs four bytes from at. The upper half is widened before the shift, so a set top bit doesn't
// land in the sign of an int.
std::uint32_t Get32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(Get16(bytes, at)) |
           static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}

// zlib takes the length as a uInt, so long input goes in pieces of at most 1 GiB, with the running
// value carried along. Empty input gives 0.
std::uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t done = 0; done < bytes.size();) {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), chunk);
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

Error CorruptZip(std::string_view what) {
    return Error("zip: not a valid zip file: " + std::string(what));
}

}  // namespace

// zlib's internal state points back to its z_stream, so the struct lives behind a pointer and
// keeps its address. Zeroed fields select zlib's default allocator.
struct ZipStream {
    z_stream z{};
};

ZipDeflater::ZipDeflater(std::string entryName)
    : name_(std::move(entryName)), stream_(std::make_unique<ZipStream>()) {
    crc_ = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
    // The header stores the name's length in 16 bits, hence the upper bound.
    if (name_.empty() || name_.size() > 0xFFFF) {
        error_ = Error("zip: invalid entry name");
    } else if (deflateInit2(&stream_->z, 5, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
               Z_OK) {
        error_ = Error("zip: deflate set-up failed");
        // With no stream left, the destructor skips deflateEnd. Deflate must not run in this
        // state, which is why its callers test error_ first.
        stream_.reset();
    }
    // The local header comes first; its checksum and sizes are filled in by Finish.
    archive_.resize(kLocalHeaderSize);
    // Compressed data is appended right after the name, where a reader expects it.
    archive_ += name_;
}

ZipDeflater::~ZipDeflater() {
    // After an invalid name the struct is still all zero; deflateEnd then only returns an error
    // code and frees nothing.
    if (stream_) deflateEnd(&stream_->z);
}

// Compresses content onto the end of archive_; last also closes the stream. The content's size
// must fit a uInt, which Write ensures by splitting.
void ZipDeflater::Deflate(std::string_view content, bool last) {
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    for (;;) {
        const std::size_t before = archive_.size();
        // Each round offers a quarter of the input's size, but at least 64 KiB: 1 MiB of content
        // gets 256 KiB, the empty final call 64 KiB.
        const std::size_t room = std::max<std::size_t>(content.size() / 4, 1 << 16);
        // The new bytes are left unfilled: deflate writes them.
        archive_.resize_and_overwrite(before + room,
                                      [&](char*, std::size_t) { return before + room; });
        // Set anew each round, because growing archive_ may have moved its bytes.
        z.next_out = reinterpret_cast<Bytef*>(archive_.data() + before);
        z.avail_out = static_cast<uInt>(room);
        const int result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        // Cuts off the part deflate left unused, so archive_ ends with the last compressed byte.
        archive_.resize(archive_.size() - z.avail_out);
        if (result == Z_STREAM_ERROR) {
            error_ = Error("zip: deflate failed");
            return;
        }
        // A completely filled output may mean that zlib still holds more, so the loop goes on
        // until some room is left over. When finishing, only Z_STREAM_END counts. Z_BUF_ERROR
        // isn't treated as a failure, as it just means there was nothing left to do.
        if (last ? result == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return;
    }
}

void ZipDeflater::Write(std::string_view content) {
    if (error_) return;
    // Subtracting from the maximum avoids a sum that could overflow; size_ never exceeds the
    // maximum because each write passes this test first.
    if (content.size() > kMaxZipEntrySize - size_) {
        error_ = Error("zip: entry " + name_ + " too large");
        return;
    }
    size_ += content.size();
    for (std::size_t done = 0; done < content.size();) {
        const std::size_t chunk = std::min<std::size_t>(content.size() - done, 1u << 30);
        const std::string_view part = content.substr(done, chunk);
        // The checksum covers the content before compression, as the format demands.
        crc_ = static_cast<std::uint32_t>(
            crc32(crc_, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(chunk)));
        Deflate(part, false);
        if (error_) return;
        done += chunk;
    }
}

// Callable only on an rvalue, since it moves the archive out and leaves the deflater spent.
Result<std::string> ZipDeflater::Finish() && {
    if (!error_) Deflate({}, true);
    if (error_) return Fail(*error_);
    // Has to be computed before the central directory is appended. With the name "a.txt" and 135
    // bytes so far, 135 - 30 - 5 leaves 100.
    const std::size_t compressed = archive_.size() - kLocalHeaderSize - name_.size();
    const bool ascii = std::all_of(name_.begin(), name_.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::uint16_t flags = ascii ? 0 : kFlagUtf8;
    // Writes the 26 bytes that the local and the central header have in common, so the two can't
    // disagree.
    const auto header = [&](std::string& out) {
        Put16(out, kVersion20);  // version needed to extract
        Put16(out, flags);
        Put16(out, kMethodDeflate);
        Put16(out, 0);  // modification time
        Put16(out, 0);  // modification date
        Put32(out, crc_);
        Put32(out, static_cast<std::uint32_t>(compressed));
        Put32(out, static_cast<std::uint32_t>(size_));
        Put16(out, static_cast<std::uint16_t>(name_.size()));
        Put16(out, 0);  // extra field length
    };
    std::string local;
    Put32(local, kLocalHeaderSignature);
    header(local);
    // Replaces the placeholder with exactly as many bytes, so the name and data behind it stay
    // where they are.
    archive_.replace(0, kLocalHeaderSize, local);

    const std::size_t centralOffset = archive_.size();
    Put32(archive_, kCentralHeaderSignature);
    Put16(archive_, kVersion20);  // made by
    header(archive_);
    Put16(archive_, 0);  // comment length
    Put16(archive_, 0);  // disk number
    Put16(archive_, 0);  // internal attributes
    Put32(archive_, 0);  // external attributes
    // Zero because the only entry starts the archive.
    Put32(archive_, 0);  // offset of the local header
    archive_ += name_;
    const std::size_t centralSize = archive_.size() - centralOffset;
    Put32(archive_, kEndSignature);
    Put16(archive_, 0);  // this disk
    Put16(archive_, 0);  // disk of the central directory
    Put16(archive_, 1);  // entries on this disk
    Put16(archive_, 1);  // entries in all
    Put32(archive_, static_cast<std::uint32_t>(centralSize));
    Put32(archive_, static_cast<std::uint32_t>(centralOffset));
    Put16(archive_, 0);  // comment length
    // A member isn't moved implicitly on return; without the move the whole archive would be
    // copied.
    return std::move(archive_);
}

// The result of Write needs no check here: Finish returns any error it left behind.
Result<std::string> ZipSingleEntry(std::string_view entryName, std::string_view content) {
    ZipDeflater deflater{std::string(entryName)};
    deflater.Write(content);
    return std::move(deflater).Finish();
}

Result<ZipReader> ZipReader::Open(std::string bytes) {
    ZipReader reader(std::move(bytes));
    // Taken from the reader's own copy, as bytes has been moved from.
    const std::string_view archive = reader.archive_;
    if (archive.size() < kEndSize) return Fail(CorruptZip("too short"));
    // The end record lies within the last 22 + 65535 bytes (its comment may follow it).
    const std::size_t lowest =
        archive.size() > kEndSize + 0xFFFF ? archive.size() - kEndSize - 0xFFFF : 0;
    std::size_t end = std::string_view::npos;
    // Searches backwards, so the last matching record wins. The decrement happens inside the test:
    // for 100 bytes, at starts at 79, the first position looked at is 78 and the last is 0.
    for (std::size_t at = archive.size() - kEndSize + 1; at-- > lowest;) {
        // The signature could also occur by chance inside a comment or data, so the recorded
        // comment length must fit the file too. Bytes after the comment are tolerated.
        if (Get32(archive, at) == kEndSignature &&
            at + kEndSize + Get16(archive, at + 20) <= archive.size()) {
            end = at;
            break;
        }
    }
    if (end == std::string_view::npos) return Fail(CorruptZip("no end of central directory"));
    const std::uint16_t disk = Get16(archive, end + 4);
    const std::uint16_t centralDisk = Get16(archive, end + 6);
    const std::uint16_t count = Get16(archive, end + 10);
    const std::uint32_t centralSize = Get32(archive, end + 12);
    const std::uint32_t centralOffset = Get32(archive, end + 16);
    if (disk != 0 || centralDisk != 0 || Get16(archive, end + 8) != count) {
        return Fail("zip: archives split over several disks are not supported");
    }
    // A field with all bits set says that the real value is in a zip64 record.
    if (count == 0xFFFF || centralSize == 0xFFFFFFFF || centralOffset == 0xFFFFFFFF) {
        return Fail("zip: zip64 archives are not supported");
    }
    // Added in 64 bits, as two 32-bit values could wrap around and pass.
    if (static_cast<std::uint64_t>(centralOffset) + centralSize > end) {
        return Fail(CorruptZip("central directory outside the file"));
    }
    // Checked before reserving memory: 1000 entries need at least 46,000 bytes of directory, so a
    // made-up count is refused early.
    if (static_cast<std::uint64_t>(count) * kCentralHeaderSize > centralSize) {
        return Fail(CorruptZip("entry count beyond the central directory"));
    }

    reader.entries_.reserve(count);
    std::size_t at = centralOffset;
    const std::size_t centralEnd = static_cast<std::size_t>(centralOffset) + centralSize;
    for (std::uint16_t i = 0; i < count; ++i) {
        // The size test must come first, because Get32 reads without checking.
        if (at + kCentralHeaderSize > centralEnd || Get32(archive, at) != kCentralHeaderSignature) {
            return Fail(CorruptZip("bad central directory entry"));
        }
        ZipEntry entry;
        entry.Flags = Get16(archive, at + 8);
        entry.Method = Get16(archive, at + 10);
        entry.Crc = Get32(archive, at + 16);
        entry.CompressedSize = Get32(archive, at + 20);
        entry.Size = Get32(archive, at + 24);
        const std::size_t nameLength = Get16(archive, at + 28);
        const std::size_t extraLength = Get16(archive, at + 30);
        const std::size_t commentLength = Get16(archive, at + 32);
        entry.LocalHeaderOffset = Get32(archive, at + 42);
        // Entries vary in length, so the next one is found by adding the three variable parts to
        // the 46 fixed bytes.
        const std::size_t next = at + kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (next > centralEnd) return Fail(CorruptZip("central directory entry too long"));
        entry.Name = std::string(archive.substr(at + kCentralHeaderSize, nameLength));
        if (entry.CompressedSize == 0xFFFFFFFF || entry.Size == 0xFFFFFFFF ||
            entry.LocalHeaderOffset == 0xFFFFFFFF) {
            return Fail("zip: zip64 entries are not supported");
        }
        reader.entries_.push_back(std::move(entry));
        at = next;
    }
    return reader;
}

// Checks the entry's values against the archive before using them. The entry should come from this
// reader, since its offset refers to this archive.
Result<std::string> ZipReader::Read(const ZipEntry& entry) const {
    const auto corrupt = [&](std::string_view what) {
        return Fail(Error("zip: entry " + entry.Name + ": " + std::string(what)));
    };
    if (entry.Flags & kFlagEncrypted) return corrupt("encrypted entries are not supported");
    if (entry.Method != kMethodStored && entry.Method != kMethodDeflate) {
        return corrupt("unsupported compression method " + std::to_string(entry.Method));
    }
    if (entry.Size > kMaxZipEntrySize) return corrupt("recorded size too large");
    const std::uint64_t offset = entry.LocalHeaderOffset;
    if (offset + kLocalHeaderSize > archive_.size() ||
        Get32(archive_, static_cast<std::size_t>(offset)) != kLocalHeaderSignature) {
        return corrupt("bad local header");
    }
    const std::size_t header = static_cast<std::size_t>(offset);
    // The lengths come from the local header, not the central one, because the extra field may
    // differ between the two.
    const std::uint64_t dataStart =
        offset + kLocalHeaderSize + Get16(archive_, header + 26) + Get16(archive_, header + 28);
    if (dataStart + entry.CompressedSize > archive_.size()) {
        return corrupt("data beyond the end of the file");
    }
    const std::string_view data = std::string_view(archive_).substr(
        static_cast<std::size_t>(dataStart), entry.CompressedSize);

    std::string content;
    if (entry.Method == kMethodStored) {
        if (entry.CompressedSize != entry.Size) return corrupt("stored sizes differ");
        content = std::string(data);
    } else {
        // Refuses before the buffer is allocated: 10 compressed bytes may claim at most 10 * 1032
        // + 1024 = 11,344.
        if (entry.Size > entry.CompressedSize * kMaxDeflateRatio + 1024) {
            return corrupt("recorded size not plausible");
        }
        content.resize(static_cast<std::size_t>(entry.Size));
        z_stream stream{};
        // Negative window bits mean raw deflate data without a zlib header or trailer, matching
        // the writer.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return corrupt("inflate set-up failed");
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(content.data());
        stream.avail_out = static_cast<uInt>(content.size());
        // One call is enough, as the whole input and room for the whole recorded size are there at
        // once.
        int result = inflate(&stream, Z_FINISH);
        if (result == Z_BUF_ERROR && stream.avail_out == 0 && stream.avail_in > 0) {
            // The output is full: the stream must end here without producing more.
            unsigned char probe = 0;
            stream.next_out = &probe;
            stream.avail_out = 1;
            result = inflate(&stream, Z_FINISH);
            // Suppose 5 bytes are recorded but the stream holds 6: the sixth lands in probe,
            // avail_out drops to 0 and the entry is refused. A stream that merely had its end mark
            // left to read finishes with probe untouched.
            if (result != Z_STREAM_END || stream.avail_out == 0) {
                inflateEnd(&stream);
                return corrupt("content longer than recorded");
            }
        }
        const std::uint64_t produced = stream.total_out;
        inflateEnd(&stream);
        if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT) {
            return corrupt("invalid compressed data");
        }
        if (result != Z_STREAM_END) return corrupt("compressed data cut short");
        // Without this, a stream ending early would leave the zeros from resize at the end of
        // content.
        if (produced != entry.Size) return corrupt("content shorter than recorded");
    }
    // Applies to stored and deflated entries alike and catches damage that leaves the sizes
    // intact.
    if (Crc32(content) != entry.Crc) return corrupt("checksum mismatch");
    return content;
}

}  // namespace data
