/*
 * Checks that records survive saving and loading in both forms and that failures leave files and
 * records as they were. One sample record, chosen for awkward values, is saved, compared with a
 * stored fixture and loaded again; further tests write damaged or unusual files by hand and load
 * those. Each test in the fixture class works in its own folder, whose listing also shows whether
 * a temporary file was left behind. The last test covers setting and importing entries in zip
 * archives.
 */
#include "data/JsonZipFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/Compress.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/SourceFolder.h"
#include "data/Zip.h"
#include "data/stored_zip_test.h"

namespace data {
namespace {

namespace fs = std::filesystem;

struct BookingName {
    std::string ID, Title;
    bool operator==(const BookingName&) const = default;
    static constexpr auto Fields() {
        return std::tuple{Field("ID", &BookingName::ID), Field("Title", &BookingName::Title)};
    }
};

struct Transfer {
    double Percent = 0;
    std::string DebitPostID;
    bool operator==(const Transfer&) const = default;
    static constexpr auto Fields() {
        return std::tuple{Field("Percent", &Transfer::Percent),
                          Field("DebitPostID", &Transfer::DebitPostID)};
    }
};

struct Booking {
    int Seq = 0;
    BookingName name;
    double Money = 0;
    Time Date;
    List<Transfer> Transfers;
    bool Done = false;
    bool operator==(const Booking&) const = default;
    static constexpr auto Fields() {
        return std::tuple{Field("Seq", &Booking::Seq),
                          Embed(&Booking::name),
                          Field("Money", &Booking::Money),
                          Field("Date", &Booking::Date),
                          Field("Transfers", &Booking::Transfers),
                          Field("Done", &Booking::Done)};
    }
};

// Brings together the kinds of field a record may have: lists and maps that can be null, a
// standard map, full-width integers, an owning pointer, an optional and a time.
struct Books {
    std::string Label;
    List<Booking> Bookings;
    List<std::string> Debit;
    List<std::string> Credit;
    Map<std::string> DirComment;
    Map<int> FileLabel;
    std::map<std::string, double> Totals;
    std::uint64_t Count = 0;
    std::int64_t Neg = 0;
    std::unique_ptr<BookingName> Owner;
    std::optional<int> Maybe;
    Time Opened;
    // Written by hand because a defaulted comparison would compare the addresses in Owner. Only
    // whether Owner is set is compared, not what it points to.
    bool operator==(const Books& other) const {
        return Label == other.Label && Bookings == other.Bookings && Debit == other.Debit &&
               Credit == other.Credit && DirComment == other.DirComment &&
               FileLabel == other.FileLabel && Totals == other.Totals && Count == other.Count &&
               Neg == other.Neg && !Owner == !other.Owner && Maybe == other.Maybe &&
               Opened == other.Opened;
    }
    static constexpr auto Fields() {
        return std::tuple{Field("Label", &Books::Label),
                          Field("Bookings", &Books::Bookings),
                          Field("Debit", &Books::Debit),
                          Field("Credit", &Books::Credit),
                          Field("DirComment", &Books::DirComment),
                          Field("FileLabel", &Books::FileLabel),
                          Field("Totals", &Books::Totals),
                          Field("Count", &Books::Count),
                          Field("Neg", &Books::Neg),
                          Field("Owner", &Books::Owner),
                          Field("Maybe", &Books::Maybe),
                          Field("Opened", &Books::Opened)};
    }
};

// The stored fixture Books.json holds exactly this record, so a change to a value here needs the
// same change there.
Books SampleBooks() {
    Books books;
    // Puts markup characters, quotes, two- and three-byte UTF-8, the line separator U+2028, a tab,
    // a line feed and a control character through the string escaping.
    books.Label = "Ledger <&> \"quoted\" \xC3\xA9\xE2\x82\xAC \xE2\x80\xA8 tab\t nl\n ctl\x01";
    Booking rent;
    rent.Seq = 1;
    rent.name = {"B1", "Rent"};
    rent.Money = -1250.5;
    // Nine fractional digits and an offset from UTC, both of which must survive a reload.
    rent.Date = *Time::ParseRFC3339("2024-03-01T10:20:30.123456789+01:00");
    rent.Transfers.push_back({100, "6100"});
    rent.Done = true;
    books.Bookings.push_back(rent);
    // Apart from Seq it keeps its defaults, so its Transfers list is null rather than empty.
    Booking blank;
    blank.Seq = 2;
    books.Bookings.push_back(blank);
    // A list that once held something is empty but not null after clear, while Debit, never
    // touched, stays null. The reload test tells the two apart.
    books.Credit.push_back("gone");
    books.Credit.clear();  // emptied: written as []
    // The same distinction for maps: DirComment becomes empty but not null, FileLabel stays null.
    books.DirComment.MakeEmpty();
    // The map sorts by bytes, whatever the order given here: "Z", "a", "b", then the key that
    // starts with 0xC3. The values include a very large and a very small number and fractions
    // without an exact binary form.
    books.Totals = {{"b", 25.41}, {"a", 0.1}, {"Z", 1e21}, {"\xC3\xA9", 1e-7}};
    // The largest 64-bit value. A double can't hold it exactly, so a detour through floating point
    // would show.
    books.Count = 18446744073709551615u;
    // The magnitude of this value doesn't fit the signed type, so negating it before printing
    // would overflow.
    books.Neg = std::numeric_limits<std::int64_t>::min();
    books.Maybe = 7;
    books.Opened = *Time::ParseRFC3339("2023-12-31T23:59:59.5-05:30");
    return books;
}

// u8string gives UTF-8 on all platforms, whereas string() would use the narrow encoding of the
// system.
std::string Utf8Path(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A fresh folder for one test, removed afterwards.
class DataFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the object's address keep tests that run at the same time apart. As
        // an address can come up again in a later run, leftovers are removed before the folder is
        // made.
        folder_ =
            fs::temp_directory_path() / (std::string("kestrel-data-") + info->name() + "-" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(std::string_view name) const {
        // Going through u8string makes the path read the name as UTF-8, which the accented file
        // names below need.
        return Utf8Path(folder_ / fs::path(std::u8string(name.begin(), name.end())));
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(Utf8Path(entry.path().filename()));
        }
        // A directory iterator gives no fixed order, so the names are sorted for comparison.
        // Subfolders and temporary files are listed too.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const std::string& path) {
        auto content = ReadWholeFile(path, kMaxDataFileSize);
        // A marker instead of a failure, so that an unreadable file shows up in the caller's
        // comparison.
        return content ? *content : std::string("<unreadable>");
    }
    static void Write(const std::string& path, std::string_view bytes) {
        (void)RemoveFile(path);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(WriteNewFile(path, bytes));
    }

    fs::path folder_;
};

// Reads a file of at most 1 MiB from the test data in the source tree. A missing one is recorded
// as a failure and gives an empty string. The error is fetched only when the check fails, as the
// streamed part isn't evaluated otherwise.
std::string Fixture(std::string_view name) {
    auto content = ReadWholeFile(JoinPath(BuildSourceFolder(), "data", "testdata", name), 1 << 20);
    EXPECT_TRUE(content) << content.error().Text();
    return content ? *content : std::string();
}

TEST_F(DataFileTest, PlainFormIsByteIdenticalToTheFixture) {
    const std::string target = PathOf("Accounting.JSON");
    ASSERT_TRUE(SaveJSON(target, SampleBooks(), false, false));
    EXPECT_EQ(Read(target), Fixture("Books.json"));
}

TEST_F(DataFileTest, BothFormsReloadEqual) {
    const Books books = SampleBooks();
    for (const bool compressed : {false, true}) {
        const std::string target = PathOf(compressed ? "Accounting.Bookings.kst" : "Dump.JSON");
        // Encryption is asked for on saving and loading alike, to show that the flag changes
        // nothing in either form.
        ASSERT_TRUE(SaveJSON(target, books, compressed, true));
        Books back;
        const auto status = LoadJSON(target, back, compressed, true);
        ASSERT_TRUE(status) << status.error().Text();
        EXPECT_TRUE(back == books) << compressed;
        // Null and empty containers must stay distinct after a reload, in the record itself as
        // well as in a nested booking.
        EXPECT_TRUE(back.Debit.IsNull());
        EXPECT_FALSE(back.Credit.IsNull());
        EXPECT_FALSE(back.DirComment.IsNull());
        EXPECT_TRUE(back.FileLabel.IsNull());
        EXPECT_TRUE(back.Bookings[1].Transfers.IsNull());
        EXPECT_EQ(back.Bookings[0].Date.RFC3339(), "2024-03-01T10:20:30.123456789+01:00");
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"Accounting.Bookings.kst", "Dump.JSON"}));
}

TEST_F(DataFileTest, CompressedFormHoldsOneEntryNamedAfterTheFile) {
    struct Case {
        std::string file, entry;
    };
    // A plain ending such as .zip is dropped, and so is .Bookings.kst as a whole. A lone .kst
    // stays part of the name, so "Notes.kst" gives "Notes.kst.json", and "Report.pdf.NoteBook"
    // loses only its last part.
    const Case cases[] = {
        {"Accounting.Bookings.kst", "Accounting.json"},
        {"Kestrel_Settings.zip", "Kestrel_Settings.json"},
        {"Notes.kst", "Notes.kst.json"},
        {"Report.pdf.NoteBook", "Report.pdf.json"},
        {"Dagboek \xC3\xA9t\xC3\xA9 Diary.kst", "Dagboek \xC3\xA9t\xC3\xA9 Diary.kst.json"},
    };
    for (const auto& c : cases) {
        const std::string target = PathOf(c.file);
        ASSERT_TRUE(SaveJSON(target, SampleBooks(), true, false));
        const std::string archive = Read(target);
        auto reader = ZipReader::Open(archive);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->Entries().size(), 1u);
        EXPECT_EQ(reader->Entries()[0].Name, c.entry);
        // Method 8 is deflate in the zip format; a stored entry would have 0.
        EXPECT_EQ(reader->Entries()[0].Method, 8);
        auto text = reader->Read(reader->Entries()[0]);
        ASSERT_TRUE(text);
        // The entry is the plain form without its final line feed.
        std::string plain = Fixture("Books.json");
        plain.pop_back();
        EXPECT_EQ(*text, plain);
    }
    EXPECT_EQ(Files().size(), std::size(cases));  // no temporary file remains
}

TEST_F(DataFileTest, RefusedValueLeavesTheTargetUnchanged) {
    const std::string target = PathOf("Accounting.Bookings.kst");
    ASSERT_TRUE(SaveJSON(target, SampleBooks(), true, false));
    const std::string before = Read(target);
    for (const bool compressed : {true, false}) {
        Books books = SampleBooks();
        // Not-a-number has no JSON form, so the writer fails when it is finished, before the file
        // is replaced. The plain pass aims at the same compressed file, which must keep its bytes
        // there too.
        books.Totals["bad"] = std::nan("");
        EXPECT_FALSE(SaveJSON(target, books, compressed, false));
        EXPECT_EQ(Read(target), before);
        EXPECT_EQ(Files(), std::vector<std::string>{"Accounting.Bookings.kst"});
    }
}

TEST_F(DataFileTest, FailedReplaceKeepsTheTarget) {
    // The target is a folder, so nothing may be put in its place: the save fails, and the
    // target is neither deleted nor changed, and no temporary file remains.
    const std::string target = PathOf("Accounting.Bookings.kst");
    fs::create_directory(target);
    fs::path inside = fs::path(folder_) / "Accounting.Bookings.kst" / "keep.txt";
    std::ofstream(inside) << "keep";
    EXPECT_FALSE(SaveJSON(target, SampleBooks(), true, false));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::exists(inside));
    EXPECT_EQ(Files(), std::vector<std::string>{"Accounting.Bookings.kst"});
}

TEST_F(DataFileTest, TargetsSharingANameUseDifferentTemporaryFiles) {
    const std::string a = PathOf("X.A.kst"), b = PathOf("X.B.kst");
    const std::string tempA = TemporaryPathFor(a), tempB = TemporaryPathFor(b);
    EXPECT_NE(tempA, tempB);
    // Even the same target gets a new temporary name on a second call.
    EXPECT_NE(TemporaryPathFor(a), tempA);
    // Staying in the target's folder keeps both on one file system, where a rename can replace the
    // target.
    EXPECT_EQ(SplitPath(tempA).Folder, SplitPath(a).Folder);
    EXPECT_TRUE(SplitPath(tempA).Name.starts_with("~"));
    // A target name of 200 characters gives a temporary name no longer than that of "X.A.kst", so
    // long names don't run into the file system's limit.
    EXPECT_EQ(PathName(tempA).size(),
              PathName(TemporaryPathFor(PathOf(std::string(200, 'n')))).size())
        << "short whatever the target's length";
    EXPECT_EQ(SplitPath(tempA).Extension, "tmp");
    // A target without a folder gives a temporary name without one, relative to the same working
    // directory.
    EXPECT_EQ(TemporaryPathFor("Local.kst").find_first_of("\\/"), std::string::npos);

    // Saves of both at once don't disturb each other.
    Books first = SampleBooks(), second = SampleBooks();
    second.Label = "second";
    ASSERT_TRUE(SaveJSON(a, first, true, false));
    ASSERT_TRUE(SaveJSON(b, second, true, false));
    Books readA, readB;
    ASSERT_TRUE(LoadJSON(a, readA, true, false));
    ASSERT_TRUE(LoadJSON(b, readB, true, false));
    EXPECT_EQ(readA.Label, first.Label);
    EXPECT_EQ(readB.Label, "second");
}

TEST_F(DataFileTest, SavingReplacesAnExistingFileAndBackupsCanBeMadeFirst) {
    const std::string target = PathOf("Kestrel_Settings.zip");
    Books books = SampleBooks();
    ASSERT_TRUE(SaveJSON(target, books, true, false));
    // A caller keeps a dated copy by renaming the old file before the next save.
    const std::string backup = PathOf("Kestrel_Settings#20240301102030.zip");
    // The rename leaves no file at the target, so the next save creates it and the one after that
    // replaces it. The backup is not touched by either.
    ASSERT_TRUE(RenameReplacing(target, backup));
    books.Label = "newer";
    ASSERT_TRUE(SaveJSON(target, books, true, false));
    books.Label = "newest";
    ASSERT_TRUE(SaveJSON(target, books, true, false));
    Books old, current;
    ASSERT_TRUE(LoadJSON(backup, old, true, false));
    ASSERT_TRUE(LoadJSON(target, current, true, false));
    EXPECT_EQ(old.Label, SampleBooks().Label);
    EXPECT_EQ(current.Label, "newest");
    // Only the target and the backup remain; the "newer" version was replaced.
    EXPECT_EQ(Files().size(), 2u);
}

using testing_support::StoredZip;

TEST_F(DataFileTest, EntryChoice) {
    const std::string target = PathOf("Accounting.Bookings.kst");
    const std::string json = R"({"Label": "from entry"})";
    struct Case {
        std::string name;
        std::string archive;
        bool ok;
    };
    // A single entry is taken whatever its name, but among several only an exact match counts:
    // "ACCOUNTING.json" differs in case alone and is refused.
    const Case cases[] = {
        {"only entry renamed", *ZipSingleEntry("Old name.json", json), true},
        {"matching among several", StoredZip({{"a.json", "{}"}, {"Accounting.json", json}}), true},
        // Several entries of which none matches, or none at all, is an error: the caller must not
        // take the defaults for the file's content and overwrite it.
        {"none matching", StoredZip({{"a.json", json}, {"ACCOUNTING.json", json}}), false},
        {"no entries", StoredZip({}), false},
    };
    for (const auto& c : cases) {
        Write(target, c.archive);
        Books books;
        books.Label = "default";
        const auto status = LoadJSON(target, books, true, false);
        EXPECT_EQ(status.has_value(), c.ok) << c.name;
        EXPECT_EQ(books.Label, c.ok ? "from entry" : "default") << c.name;
        if (!status) {
            // NotFound is kept for a missing file. An archive without a usable entry must not look
            // like one, or a caller could start afresh over existing data.
            EXPECT_FALSE(status.error().IsNotFound()) << c.name;
        }
    }
}

TEST_F(DataFileTest, PlainFileEdgeCases) {
    const std::string target = PathOf("Tree.Tool.Kst");
    struct Case {
        std::string name, content;
        bool ok;
        std::string label;
        ErrorKind kind;
    };
    // Reading a plain file stops after its first value, so the second object and the junk are
    // ignored. An empty file reports EndOfInput, while one cut off inside a value reports Failure.
    // The kind is compared only where loading fails, so it has no meaning in the rows that
    // succeed.
    const Case cases[] = {
        {"text after the value", "{\"Label\": \"first\"}\n{\"Label\": \"second\"} junk", true,
         "first", ErrorKind::Failure},
        {"empty file", "", false, "default", ErrorKind::EndOfInput},
        {"missing and unknown keys", "{\"Unknown\": [1, 2], \"Count\": 3}", true, "default",
         ErrorKind::Failure},
        {"truncated", "{\"Label\": \"first\", \"Count\": ", false, "default", ErrorKind::Failure},
    };
    for (const auto& c : cases) {
        Write(target, c.content);
        Books books;
        books.Label = "default";
        const auto status = LoadJSON(target, books, false, false);
        EXPECT_EQ(status.has_value(), c.ok) << c.name;
        if (!status) {
            EXPECT_EQ(status.error().Kind(), c.kind) << c.name;
        }
        // In the truncated case "first" was complete before the text broke off, yet the default
        // must remain: a failed load changes nothing in the record.
        EXPECT_EQ(books.Label, c.label) << c.name;
        EXPECT_EQ(Read(target), c.content) << c.name;
    }
}

TEST_F(DataFileTest, FormEndings) {
    const std::string plain = PathOf("a.json"), compressed = PathOf("b.zip");
    ASSERT_TRUE(SaveJSON(plain, SampleBooks(), false, false));
    ASSERT_TRUE(SaveJSON(compressed, SampleBooks(), true, false));
    const std::string text = Read(plain);
    // Exactly one line feed ends the plain form; the entry of the compressed form ends at the
    // closing brace.
    EXPECT_TRUE(text.ends_with("}\n"));
    EXPECT_FALSE(text.ends_with("\n\n"));
    auto entry = LoadJSONText(compressed, true);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->ends_with("}"));
}

TEST_F(DataFileTest, MissingFileIsNotFound) {
    Books books;
    // The second path lacks its folder as well, which must give the same kind of error as a
    // missing file.
    for (const std::string& path : {PathOf("none.kst"), PathOf("no folder/none.kst")}) {
        const auto status = LoadJSON(path, books, true, false);
        ASSERT_FALSE(status);
        EXPECT_TRUE(status.error().IsNotFound()) << status.error().Text();
    }
}

TEST_F(DataFileTest, HostileFilesFailAndStayUntouched) {
    const std::string target = PathOf("Accounting.Bookings.kst");
    ASSERT_TRUE(SaveJSON(target, SampleBooks(), true, false));
    const std::string good = Read(target);
    // Start of the archive's one central directory entry, counted from the end: 22 bytes of end
    // record, 46 bytes of fixed header and the 15 bytes of the name, 83 in all. This holds only
    // without extra fields and comments.
    const std::size_t central = good.size() - 22 - 46 - std::string("Accounting.json").size();
    // Overwrites four bytes, lowest first as zip stores them: 4096 becomes 00 10 00 00. The string
    // is taken by value, so the original archive stays intact for the other cases.
    const auto patch32 = [](std::string bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::string flipped = good;
    // The local header takes 30 bytes and the name 15, so without an extra field byte 60 lies
    // within the deflated data. XOR with a value other than zero is sure to change it.
    flipped[60] = static_cast<char>(flipped[60] ^ 0x55);
    // The brackets balance, so the text isn't refused for being cut off, and a parser that
    // recurses without a limit would exhaust its stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Inflates to 50 MiB but records 4 KiB.
    const std::string bombFull = *ZipSingleEntry("Accounting.json", std::string(50 << 20, ' '));
    // Offset 24 in the central entry is the uncompressed size; offset 16, used below, is the
    // checksum.
    const std::string bomb = patch32(
        bombFull, bombFull.size() - 22 - 46 - std::string("Accounting.json").size() + 24, 4096);
    struct Case {
        std::string name, content;
        bool compressed;
    };
    // Dropping 30 bytes removes the whole end record and 8 bytes of the name before it, while the
    // first 100 bytes hold only the local header and the start of the data. The huge size,
    // 4294967040, is far above the 1 GiB limit. Valid plain JSON must fail too when the compressed
    // form is asked for. The binary text needs its length given, as it starts with a zero byte.
    const Case cases[] = {
        {"truncated archive", good.substr(0, good.size() - 30), true},
        {"truncated data", good.substr(0, 100), true},
        {"wrong checksum", patch32(good, central + 16, 0xDEADBEEF), true},
        {"corrupt data", flipped, true},
        {"huge recorded size", patch32(good, central + 24, 0xFFFFFF00), true},
        {"zip bomb", bomb, true},
        {"not a zip", "{\"Label\": \"plain\"}", true},
        {"deep nesting plain", deep, false},
        {"deep nesting compressed", *ZipSingleEntry("Accounting.json", deep), true},
        {"binary plain", std::string("\x00\x01\xFF{", 4), false},
    };
    for (const auto& c : cases) {
        const std::string& content = c.content;
        Write(target, content);
        Books books;
        books.Label = "default";
        EXPECT_FALSE(LoadJSON(target, books, c.compressed, false)) << c.name;
        EXPECT_EQ(books.Label, "default") << c.name;
        EXPECT_EQ(Read(target), content) << c.name;
    }
}

TEST_F(DataFileTest, ZipFileSetAndImport) {
    ZipFile zip{PathOf("logs.zip")};
    // An empty folder gives an entry with the bare file name; the import below, with "logs", puts
    // "logs/" in front.
    ASSERT_TRUE(zip.Set("", "Kestrel 2024.log", "line\n"));
    auto archive = ZipReader::Open(Read(zip.FileName));
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->Entries().size(), 1u);
    EXPECT_EQ(archive->Entries()[0].Name, "Kestrel 2024.log");

    const std::string source = PathOf("Kestrel 2025.log");
    Write(source, "old log\n");
    const std::string sourceFolder = Utf8Path(folder_);
    // The last argument decides about the source: with false it stays after the import, with true
    // it is deleted.
    ASSERT_TRUE(zip.Import(sourceFolder, "logs", "Kestrel 2025.log", false));
    EXPECT_TRUE(PathExists(source));
    ASSERT_TRUE(zip.Import(sourceFolder, "logs", "Kestrel 2025.log", true));
    EXPECT_FALSE(PathExists(source));
    // The first reader works on bytes read before the imports, so the file is read and opened
    // again.
    archive = ZipReader::Open(Read(zip.FileName));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->Entries()[0].Name, "logs/Kestrel 2025.log");
    EXPECT_EQ(*archive->Read(archive->Entries()[0]), "old log\n");

    // A source that can't be read is neither archived nor deleted.
    const std::string before = Read(zip.FileName);
    // Deletion is asked for, but the source doesn't exist: the import fails and the archive keeps
    // its bytes.
    EXPECT_FALSE(zip.Import(sourceFolder, "logs", "missing.log", true));
    EXPECT_EQ(Read(zip.FileName), before);

    // Set fails on a folder in the archive's place and leaves it.
    ZipFile blocked{PathOf("blocked.zip")};
    fs::create_directory(blocked.FileName);
    const std::string other = PathOf("other.log");
    Write(other, "x");
    // Deletion is asked for here as well, yet the source must survive, because its content never
    // reached an archive.
    EXPECT_FALSE(blocked.Import(sourceFolder, "", "other.log", true));
    EXPECT_TRUE(PathExists(other));
    EXPECT_TRUE(fs::is_directory(blocked.FileName));
}

}  // namespace
}  // namespace data
