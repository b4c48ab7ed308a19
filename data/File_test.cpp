/*
 * Checks file records against real files in a temporary folder: hashes, comparison, partial reads,
 * neighbours, versions and cached text. The fixture opens the folder through a directory tree.
 * Tests write files behind the tree's back, list the folder again and then ask it for the record,
 * so what a record knows can lag behind the disk until the next listing.
 */
#include "data/File.h"

#include <gtest/gtest.h>

#include <string>

#include "data/Dir.h"
#include "data/DirTestFolder.h"

namespace data {
namespace {

using testing_support::SwitchedRules;
using testing_support::TempFolder;

// Members are destroyed in reverse order, so the tree goes before the folder object that was made
// first. `dir_` is a plain pointer that the fixture never deletes.
class FileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree_ = std::make_unique<DirTree>(std::make_shared<SwitchedRules>());
        dir_ = tree_->MakeDirs(temp_.text);
        ASSERT_NE(dir_, nullptr);
    }
    // Lists the folder before the lookup, so a file that the test has just written is found.
    File* Listed(std::string_view id, std::string_view ext) {
        (void)dir_->Refresh(0);
        return dir_->FindFile(id, ext, false);
    }

    TempFolder temp_;
    std::unique_ptr<DirTree> tree_;
    Dir* dir_ = nullptr;
};

TEST_F(FileTest, ContentHashOfSmallAndLargeFiles) {
    temp_.Write("ab.txt", "ab");
    EXPECT_EQ(Listed("ab", "txt")->ContentHash(), 0xA5u);

    // Two parts of 65536 bytes plus one: the last part starts at 131073 - 65536 = 65537, so only
    // the byte at 65536 lies in neither.
    std::string large(131073, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + 3);
    temp_.Write("large.bin", large);
    const std::string parts = large.substr(0, 65536) + large.substr(large.size() - 65536);
    EXPECT_EQ(Listed("large", "bin")->ContentHash(), FoldHash(parts));
    std::string middle = large;
    middle[65536] = static_cast<char>(middle[65536] + 1);
    temp_.Write("middle.bin", middle);
    EXPECT_EQ(Listed("middle", "bin")->ContentHash(), Listed("large", "bin")->ContentHash())
        << "the one byte between the two parts is left out";
}

// Large files used to count as identical when their first and last 64 KiB matched.
TEST_F(FileTest, IdenticalFilesCompareEveryByte) {
    std::string bytes(200000, 'x');
    temp_.Write("one.bin", bytes);
    temp_.Write("same.bin", bytes);
    // Index 100000 lies after the first 65536 bytes and before the last 65536, which start at
    // 134464. Size and both ends stay equal, so only a comparison of the middle tells the files
    // apart.
    bytes[100000] = 'y';
    temp_.Write("other.bin", bytes);
    File* one = Listed("one", "bin");
    EXPECT_TRUE(IsIdenticalFile(one, Listed("same", "bin")));
    EXPECT_FALSE(IsIdenticalFile(one, Listed("other", "bin")));
    EXPECT_FALSE(IsIdenticalFile(one, nullptr));
    temp_.Write("short.bin", "x");
    EXPECT_FALSE(IsIdenticalFile(one, Listed("short", "bin")));
}

TEST_F(FileTest, ReadFollowsTheRecordedSize) {
    temp_.Write("r.txt", "0123456789");
    File* file = Listed("r", "txt");
    EXPECT_EQ(file->Read(2, 3), "234");
    // Only two bytes remain from position 8, so the read is cut short; one that starts at the end
    // gives empty text.
    EXPECT_EQ(file->Read(8, 5), "89");
    EXPECT_EQ(file->Read(10, 1), "");
    EXPECT_EQ(file->ReadLast(3), "789");
    // No listing follows this write, so the record still counts ten bytes, yet asking for all ten
    // returns the thirteen now on disk.
    temp_.Write("r.txt", "0123456789ABC");
    EXPECT_EQ(file->Read(0, 10), "0123456789ABC") << "a whole read takes the file as it is";
}

TEST_F(FileTest, NeighboursInTheFolder) {
    // Records made first keep this order whatever order the listing gives.
    for (const auto& [id, ext] : {std::pair{"a", "txt"}, {"b", "pdf"}, {"c", "txt"}}) {
        (void)dir_->FileRecord(id, ext);
        temp_.Write(std::string(id) + "." + ext);
    }
    (void)dir_->Refresh(0);
    File* a = dir_->FindFile("a", "txt", false);
    File* c = dir_->FindFile("c", "txt", false);
    const File::Filter texts = [](const File* file) { return file->Ext == "txt"; };
    // The first argument tells whether the search wraps round at the end. The filter passes over
    // b.pdf, so a.txt leads to c.txt.
    EXPECT_EQ(a->NextFile(false, texts), c);
    EXPECT_EQ(c->NextFile(false, texts), nullptr);
    EXPECT_EQ(c->NextFile(true, texts), a);
    EXPECT_EQ(a->PrevFile(true, texts), c);
    File* only = dir_->FindFile("b", "pdf", false);
    const File::Filter pdfs = [](const File* file) { return file->Ext == "pdf"; };
    // A wrapping search may come back to its own start: the only match is its own neighbour.
    EXPECT_EQ(only->NextFile(true, pdfs), only);
}

TEST_F(FileTest, ContentNamesAndVersions) {
    // A record can be made before its file exists; writing the content creates the file.
    File* file = dir_->FileRecord("notes", "txt");
    EXPECT_FALSE(file->Exists());
    ASSERT_TRUE(file->SetContent("one\r\ntwo"));
    EXPECT_TRUE(file->Exists());
    // Three letters, two bytes of line end and three letters make 8; the line end counts in the
    // size but not in the lines.
    EXPECT_EQ(file->Size(), 8);
    EXPECT_EQ(file->Lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(file->IDE(), "notes.txt");
    const std::unique_ptr<File> version = file->NewVersion();
    EXPECT_EQ(version->ID, "notes");
    EXPECT_NE(version->Title.View().find("notes#"), std::string_view::npos);
    EXPECT_FALSE(version->Exists());
    EXPECT_NE(file->NameHash(), version->NameHash());
    EXPECT_TRUE(IsFileNameHidden("C:\\x\\.git.txt"));
    EXPECT_FALSE(IsFileNameHidden("C:\\x\\.profile"));
}

TEST_F(FileTest, CachedContentIsMadeAgainWhenStale) {
    Time now = Time::Date(2024, 3, 1, 12, 0, 0);
    // The clock reads `now` through a reference, so assigning to `now` later moves the time.
    ScopedClock clock([&] { return now; });
    File* file = dir_->FileRecord("guide", "xml");
    int made = 0;
    // The counter shows in the text how often the maker ran: the second call reuses "guide 1", and
    // two hours later the one-hour limit has passed.
    const auto maker = [&] { return "guide " + std::to_string(++made); };
    EXPECT_EQ(file->Cached(std::chrono::hours(1), maker), "guide 1");
    EXPECT_EQ(file->Cached(std::chrono::hours(1), maker), "guide 1");
    now = now.Add(std::chrono::hours(2));
    EXPECT_EQ(file->Cached(std::chrono::hours(1), maker), "guide 2");
}

}  // namespace
}  // namespace data
