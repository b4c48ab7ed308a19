#include "data/Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/Path.h"
#include "data/ToolBox.h"

namespace data {
namespace {

namespace fs = std::filesystem;

// A folder of its own on disk, with a tree whose one top node is that folder.
class DirTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kestrel-dir-" + std::to_string(RandomNumber()));
        fs::create_directories(root_);
        std::vector<std::unique_ptr<Dir>> tops;
        tops.push_back(Dir::NewTop("top", Path(root_)));
        tree_ = std::make_unique<DirTree>(std::move(tops));
        top_ = tree_->TopDirs()[0];
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string Path(const fs::path& path) { return path.string(); }
    static void Write(const fs::path& path, const std::string& text = "x") {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::vector<std::string> Names(const std::vector<File*>& files, bool existing) {
        std::vector<std::string> names;
        for (const File* file : files) {
            if (file->Exists() == existing) names.push_back(file->ID + "." + file->Ext);
        }
        return names;
    }

    fs::path root_;
    std::unique_ptr<DirTree> tree_;
    Dir* top_ = nullptr;
};

TEST_F(DirTest, GetByNameCreatesMissingLevels) {
    Dir* templates = tree_->GetByName("top/Documents/Kestrel/Templates", true);
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->ID, "Templates");
    EXPECT_EQ(templates->Title, Path(root_ / "Documents" / "Kestrel" / "Templates"));
    EXPECT_TRUE(fs::is_directory(root_ / "Documents" / "Kestrel" / "Templates"));
    EXPECT_EQ(tree_->GetByName("top/documents/KESTREL/templates", false), templates);
    EXPECT_EQ(tree_->GetByName("top/Documents/Kestrel/Templates", true), templates);
}

TEST_F(DirTest, GetByNameGivesNullForUnknownFirstLevelOrMissingFolder) {
    EXPECT_EQ(tree_->GetByName("elsewhere/x", true), nullptr);
    EXPECT_EQ(tree_->GetByName("top/missing", false), nullptr);
    EXPECT_EQ(tree_->GetByName("   ", true), nullptr);
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST_F(DirTest, ListingSkipsHiddenSystemAndProgramFiles) {
    for (const char* name : {"notes.txt", "a.b", "Thumbs.db", ".hidden", "setup.exe", "README"}) {
        Write(root_ / name);
    }
    fs::create_directories(root_ / "$RECYCLE.BIN");
    fs::create_directories(root_ / "Sub");
    EXPECT_TRUE(top_->Open(0));
    EXPECT_EQ(Names(top_->Files(), true), (std::vector<std::string>{"notes.txt"}));
    ASSERT_EQ(top_->SubDirs().size(), 1u);
    EXPECT_EQ(top_->SubDirs()[0]->ID, "Sub");
    EXPECT_EQ(top_->Size(), 1);
}

TEST_F(DirTest, VanishedFilesStayMarkedGone) {
    Write(root_ / "only.txt");
    ASSERT_TRUE(top_->Open(0));
    EXPECT_FALSE(top_->IsEmpty(false));
    File* only = top_->Files()[0];
    fs::remove(root_ / "only.txt");
    EXPECT_TRUE(top_->Open(0));
    ASSERT_EQ(top_->Files().size(), 1u);
    EXPECT_EQ(top_->Files()[0], only);
    EXPECT_FALSE(only->Exists());
    EXPECT_TRUE(top_->IsEmpty(false));
    EXPECT_FALSE(top_->Open(0));  // nothing changed since
}

TEST_F(DirTest, RefreshListsOnlyWhenOldEnough) {
    EXPECT_FALSE(top_->Refresh(60'000));  // first listing of an empty folder: nothing new
    Write(root_ / "late.txt");
    EXPECT_FALSE(top_->Refresh(60'000));
    EXPECT_TRUE(top_->Files().empty());
    EXPECT_TRUE(top_->Refresh(0));
    EXPECT_EQ(Names(top_->Files(), true), (std::vector<std::string>{"late.txt"}));
}

TEST_F(DirTest, FileRecordBeforeTheFileExists) {
    ASSERT_FALSE(top_->Open(0));
    File* record = top_->FileRecord("Markdown", "html");
    EXPECT_EQ(record->Title, Path(root_ / "Markdown.html"));
    EXPECT_EQ(record->Ext, "html");
    EXPECT_FALSE(record->Exists());
    EXPECT_EQ(top_->FileRecord("markdown", "HTML"), record);
    Write(root_ / "Markdown.html", "<p>");
    (void)top_->Open(0);
    EXPECT_TRUE(record->Exists());
    EXPECT_EQ(record->Content(), "<p>");
    EXPECT_EQ(top_->Files().size(), 1u);
}

TEST_F(DirTest, DoubleExtensionOfDataFiles) {
    Write(root_ / "notes.Tool.kst");
    (void)top_->Open(0);
    ASSERT_EQ(top_->Files().size(), 1u);
    EXPECT_EQ(top_->Files()[0]->ID, "notes");
    EXPECT_EQ(top_->Files()[0]->Ext, "tool.kst");
}

TEST_F(DirTest, FolderDeletedOutsideIsMadeAgain) {
    Dir* sub = tree_->GetByName("top/Sub", true);
    ASSERT_NE(sub, nullptr);
    (void)sub->Open(0);
    fs::remove_all(root_ / "Sub");
    (void)sub->Open(0);
    EXPECT_TRUE(fs::is_directory(root_ / "Sub"));
}

TEST_F(DirTest, VanishedFolderMarksEverythingBelowGone) {
    fs::create_directories(root_ / "A" / "B");
    Write(root_ / "A" / "B" / "deep.txt");
    (void)top_->Open(3);
    Dir* a = top_->SubDirs()[0];
    Dir* b = a->SubDirs()[0];
    ASSERT_EQ(b->Files().size(), 1u);
    fs::remove_all(root_ / "A");
    EXPECT_TRUE(top_->Open(0));
    EXPECT_FALSE(a->Exists());
    EXPECT_FALSE(b->Exists());
    EXPECT_FALSE(b->Files()[0]->Exists());
}

TEST_F(DirTest, SubfoldersSortedByLowerCaseName) {
    for (const char* name : {"beta", "Alpha", "gamma", "Delta"})
        fs::create_directories(root_ / name);
    (void)top_->Open(0);
    std::vector<std::string> ids;
    for (const Dir* dir : top_->SubDirs())
        ids.push_back(dir->ID);
    EXPECT_EQ(ids, (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
}

TEST_F(DirTest, IsEmptyRecursive) {
    fs::create_directories(root_ / "Sub");
    Write(root_ / "gone.txt");
    Write(root_ / "Sub" / "kept.txt");
    (void)top_->Open(1);
    fs::remove(root_ / "gone.txt");
    (void)top_->Open(0);
    EXPECT_TRUE(top_->IsEmpty(false));
    EXPECT_FALSE(top_->IsEmpty(true));
}

TEST_F(DirTest, MakeSubDir) {
    Dir* made = top_->MakeSubDir("New");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(fs::is_directory(root_ / "New"));
    EXPECT_EQ(top_->MakeSubDir("new"), made);
}

TEST_F(DirTest, DeleteDir) {
    fs::create_directories(root_ / "Full");
    Write(root_ / "Full" / "file.txt");
    fs::create_directories(root_ / "Empty");
    EXPECT_FALSE(DirIsEmpty(Path(root_ / "Full")));
    EXPECT_TRUE(DirIsEmpty(Path(root_ / "Empty")));
    EXPECT_TRUE(DirIsEmpty(Path(root_ / "NotThere")));
    EXPECT_FALSE(DeleteDir(Path(root_ / "Full"), true));
    EXPECT_TRUE(fs::exists(root_ / "Full" / "file.txt"));
    EXPECT_TRUE(DeleteDir(Path(root_ / "Empty"), true));
    EXPECT_FALSE(fs::exists(root_ / "Empty"));
    EXPECT_TRUE(DeleteDir(Path(root_ / "Full"), false));
    EXPECT_FALSE(fs::exists(root_ / "Full"));
}

TEST_F(DirTest, SetFileLine) {
    const fs::path file = root_ / "version.txt";
    Write(file, "name\nconst Version = \"1.2.3\"\nend\n");
    EXPECT_TRUE(SetFileLine(Path(file), "const Version = \"*\"", {"1.2.4"}));
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "name\r\nconst Version = \"1.2.4\"\r\nend\r\n");
}

TEST_F(DirTest, SetFileLineWithoutMatchLeavesFile) {
    const fs::path file = root_ / "version.txt";
    Write(file, "a\nb\n");
    EXPECT_FALSE(SetFileLine(Path(file), "const Version = \"*\"", {"1"}));
    EXPECT_FALSE(SetFileLine(Path(file), "*", {"1", "2"}));
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "a\nb\n");
}

TEST(DirTree, DrivesAreTopNodes) {
    const std::vector<std::string> drives = DriveNames();
    ASSERT_FALSE(drives.empty());
    const std::vector<Dir*> tops = LibraryDirTree().TopDirs();
    ASSERT_EQ(tops.size(), drives.size());
    EXPECT_EQ(tops[0]->Title, drives[0]);
    EXPECT_EQ(tops[0]->ID, drives[0].substr(0, 1));
    EXPECT_TRUE(tops[0]->Exists());
}

TEST(DirTree, PathOnMissingDriveGivesNull) {
    EXPECT_EQ(LibraryDirTree().GetByName("Q:\\kestrel-no-such-drive\\x", true), nullptr);
}

TEST(DirTree, FindsTheSystemTemporaryFolder) {
    std::string temp = fs::temp_directory_path().string();
    while (temp.size() > 1 && (temp.back() == '/' || temp.back() == '\\'))
        temp.pop_back();
    Dir* dir = LibraryDirTree().GetByName(temp, false);
    ASSERT_NE(dir, nullptr);
    EXPECT_TRUE(PathEqualID(dir->ID, fs::path(temp).filename().string()));
}

}  // namespace
}  // namespace data
