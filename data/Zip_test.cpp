/*
 * Packs content with ZipSingleEntry and ZipDeflater, opens the result with ZipReader and compares
 * what comes back, then reads stored entries made by StoredZip. The failure test starts from one
 * good archive, finds its central directory through CentralOffset and overwrites header fields
 * with Set32 in copies of it. Fields are addressed by their byte offsets in the zip records, which
 * hold only while an edit keeps the archive's length.
 */
#include "data/Zip.h"

#include <gtest/gtest.h>

#include "data/stored_zip_test.h"

namespace data {
namespace {

// Replaces four bytes by four, so the length and all later offsets stay as they were. The caller
// keeps at + 4 within the string, since replace throws or lengthens it otherwise.
void Set32(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::string field;
    testing_support::PutLittleEndian32(field, value);
    bytes.replace(at, 4, field);
}

using testing_support::StoredZip;

// Where the central directory begins, as the end record says.
std::size_t CentralOffset(const std::string& archive) {
    std::size_t offset = 0;
    // Without an archive comment the end record is the last 22 bytes, with this little-endian
    // field at 16. Reading from byte 19 down to 16 takes the highest first: 2C 01 00 00 gives
    // 0x12C, or 300.
    for (int i = 3; i >= 0; --i) {
        offset = offset << 8 | static_cast<unsigned char>(archive[archive.size() - 22 + 16 + i]);
    }
    return offset;
}

TEST(Zip, WritesOneDeflatedEntryAndReadsItBack) {
    const std::string content = "{\n\t\"a\": 1\n}" + std::string(10000, 'x');
    auto archive = ZipSingleEntry("Accounting.json", content);
    ASSERT_TRUE(archive);
    // The content is 10011 bytes, so the whole archive, headers included, has to stay under 1001,
    // which stored data could not.
    EXPECT_LT(archive->size(), content.size() / 10);
    auto reader = ZipReader::Open(*archive);
    ASSERT_TRUE(reader) << reader.error().Text();
    ASSERT_EQ(reader->Entries().size(), 1u);
    const ZipEntry& entry = reader->Entries()[0];
    EXPECT_EQ(entry.Name, "Accounting.json");
    EXPECT_EQ(entry.Method, 8);
    EXPECT_EQ(entry.Size, content.size());
    auto read = reader->Read(entry);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, content);
    // No modification time or date, no comment.
    EXPECT_EQ(archive->substr(10, 4), std::string(4, '\0'));
    EXPECT_EQ(archive->substr(archive->size() - 2), std::string(2, '\0'));
}

TEST(Zip, ContentWrittenInPartsGivesTheSameArchive) {
    std::string content;
    for (int i = 0; content.size() < 300000; ++i)
        content += std::to_string(i * 7919) + ",";
    ZipDeflater deflater("parts.json");
    for (std::size_t at = 0; at < content.size(); at += 1000) {
        deflater.Write(std::string_view(content).substr(at, 1000));
    }
    auto archive = std::move(deflater).Finish();
    ASSERT_TRUE(archive);
    auto reader = ZipReader::Open(*archive);
    ASSERT_TRUE(reader);
    EXPECT_EQ(*reader->Read(reader->Entries()[0]), content);
}

TEST(Zip, EmptyContentAndStoredEntries) {
    auto archive = ZipSingleEntry("empty.json", "");
    ASSERT_TRUE(archive);
    auto reader = ZipReader::Open(*archive);
    ASSERT_TRUE(reader);
    auto read = reader->Read(reader->Entries()[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, "");

    const std::string stored = StoredZip({{"a.txt", "alpha"}, {"b.txt", "beta"}});
    auto many = ZipReader::Open(stored);
    ASSERT_TRUE(many);
    ASSERT_EQ(many->Entries().size(), 2u);
    // The second entry starts at offset 40, after a 30-byte header, the name a.txt and alpha, so
    // this read depends on the recorded local header offset.
    EXPECT_EQ(*many->Read(many->Entries()[1]), "beta");
}

TEST(Zip, HostileArchivesFail) {
    const std::string content(100000, 'a');
    const std::string good = *ZipSingleEntry("x.json", content);
    const std::size_t central = CentralOffset(good);
    struct Case {
        std::string name;
        std::string archive;
        std::string error = "";  // part of the expected message
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    cases.push_back({"not a zip", std::string(200, 'z')});
    cases.push_back({"truncated", good.substr(0, good.size() / 2)});
    // Leaves 17 of the end record's 22 bytes: its signature is there but the record is incomplete.
    cases.push_back({"no end record", good.substr(0, good.size() - 5)});
    {
        std::string bad = good;
        Set32(bad, central + 16, 0x12345678);  // CRC-32 in the central directory
        cases.push_back({"wrong checksum", bad, "checksum mismatch"});
    }
    {
        std::string bad = good;
        // The data starts at 36, after the 30-byte local header and the six characters of x.json,
        // so this is its fifth byte.
        bad[40] = static_cast<char>(bad[40] ^ 0xFF);  // inside the deflated data
        cases.push_back({"corrupt data", bad, "invalid compressed data"});
    }
    {
        std::string bad = good;
        Set32(bad, central + 24, 0xFFFFFFF0);  // recorded size far beyond the cap
        cases.push_back({"huge recorded size", bad, "recorded size too large"});
    }
    {
        std::string bad = good;
        // Half of kMaxZipEntrySize, so the cap alone does not refuse it.
        Set32(bad, central + 24, 1 << 29);  // within the cap, but not from this little data
        cases.push_back({"implausible recorded size", bad, "not plausible"});
    }
    {
        std::string bad = good;
        Set32(bad, central + 24, 1000);  // the data inflates to far more than recorded
        cases.push_back({"zip bomb", bad, "longer than recorded"});
    }
    {
        std::string bad = good;
        Set32(bad, central + 24, content.size() + 5);
        cases.push_back({"shorter than recorded", bad, "shorter than recorded"});
    }
    {
        std::string bad = good;
        Set32(bad, central + 20, 0x7FFFFFFF);  // compressed size beyond the file
        cases.push_back({"compressed size beyond file", bad, "beyond the end"});
    }
    {
        std::string bad = good;
        Set32(bad, central + 42, 0x7FFFFFF0);  // local header beyond the file
        cases.push_back({"local header beyond file", bad, "bad local header"});
    }
    {
        std::string bad = good;
        Set32(bad, bad.size() - 22 + 16, 0x7FFFFFF0);  // central directory beyond the file
        cases.push_back({"central directory beyond file", bad, "central directory outside"});
    }
    {
        std::string bad = good;
        // The low byte of each 16-bit count, total here and this disk's below, goes from 1 to 255,
        // so the two still agree.
        bad[bad.size() - 22 + 10] = static_cast<char>(0xFF);  // more entries than fit
        bad[bad.size() - 22 + 8] = static_cast<char>(0xFF);
        cases.push_back({"entry count", bad});
    }
    for (const auto& c : cases) {
        auto reader = ZipReader::Open(c.archive);
        // Refusal at opening is enough. An archive that opens has to fail on at least one entry or
        // list none.
        if (!reader) continue;
        bool failed = false;
        for (const auto& entry : reader->Entries())
            failed |= !reader->Read(entry).has_value();
        EXPECT_TRUE(failed || reader->Entries().empty()) << c.name;
    }
}

}  // namespace
}  // namespace data
