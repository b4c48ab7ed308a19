/*
 * Checks the folder mirror against real files on disk. A typical test changes a temporary folder
 * behind the mirror's back, asks for a new listing and compares the records with what it expects.
 * Many tests compare pointers, because a file or folder must keep its one record while it is
 * deleted, made again or renamed in letter case. Others cover look-ups, typed names, links to
 * folders, copying, merging and the list of drives.
 */
#include "data/Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Time.h"
#include "data/folder_link_test.h"

namespace data {
namespace {

namespace fs = std::filesystem;
using testing_support::IDs;
using testing_support::Names;
using testing_support::SwitchedRules;
using testing_support::TempFolder;

// Gives each test its own folder, rules and tree, with `top_` as the record of the folder. Members
// are destroyed in reverse order, so the tree goes before the folder on disk is removed. `rules_`
// is shared with the tree, so a test can flip a switch while the tree is in use.
class DirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rules_ = std::make_shared<SwitchedRules>();
        tree_ = std::make_unique<DirTree>(rules_);
        top_ = tree_->MakeDirs(temp_.text);
        ASSERT_NE(top_, nullptr);
    }

    TempFolder temp_;
    std::shared_ptr<SwitchedRules> rules_;
    std::unique_ptr<DirTree> tree_;
    Dir* top_ = nullptr;
};

// Besides the hidden names, "README" and "x.kst" stay out of the list. The extension comes back in
// lower case while the rest of the name keeps its letters.
TEST_F(DirTest, ListsNamedFilesAndSkipsHiddenEntries) {
    for (const char* name : {"Accounting.Bookings.kst", "a.b.TXT", "x.kst", "README", ".profile",
                             "Thumbs.db", "desktop.ini"}) {
        temp_.Write(name);
    }
    temp_.MakeDirs(".git/objects");
    temp_.MakeDirs("$RECYCLE.BIN");
    (void)top_->Open(0);
    // Names sorts by bytes, so the capital "A" (65) comes before "a" (97).
    ASSERT_EQ(Names(top_->Files(), true),
              (std::vector<std::string>{"Accounting.bookings.kst", "a.b.txt"}));
    EXPECT_TRUE(top_->SubDirs().empty());
    EXPECT_TRUE(top_->HasHidden());
    for (const File* file : top_->Files()) {
        // "Accounting.Bookings.kst" splits at its first dot into "Accounting" and "bookings.kst",
        // while "a.b.TXT" splits at its last one; the double extension goes with .kst here.
        if (file->ID == "Accounting") {
            EXPECT_EQ(file->Ext, "bookings.kst");
        }
        if (file->ID == "a.b") {
            EXPECT_EQ(file->Ext, "txt");
        }
        EXPECT_FALSE(file->IsHidden());
    }
}

TEST_F(DirTest, HiddenEntriesShownAreMarked) {
    for (const char* name : {"notes.txt", ".profile", "Thumbs.db", "desktop.ini"})
        temp_.Write(name);
    temp_.MakeDirs(".git/objects");
    temp_.MakeDirs("$RECYCLE.BIN");
    temp_.MakeDirs("Plain");
    // Set before the listing, because hidden entries are skipped or marked while the folder is
    // being listed.
    rules_->showHidden = true;
    (void)top_->Open(1);
    std::vector<std::string> hidden, shown;
    for (const File* file : top_->Files())
        (file->IsHidden() ? hidden : shown).push_back(file->IDE());
    std::sort(hidden.begin(), hidden.end());
    // ".profile" is in neither list even with hidden entries shown. "Thumbs.db" comes first
    // because the sort is by bytes.
    EXPECT_EQ(hidden, (std::vector<std::string>{"Thumbs.db", "desktop.ini"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"notes.txt"}));
    Dir* git = top_->FindDir(".git");
    ASSERT_NE(git, nullptr);
    EXPECT_TRUE(git->IsHidden());
    EXPECT_TRUE(top_->FindDir("$recycle.bin")->IsHidden());
    EXPECT_FALSE(top_->FindDir("Plain")->IsHidden());
    // Open(1) lists the folder and its direct subfolders, which is why "objects" inside ".git" is
    // already known here.
    ASSERT_EQ(git->SubDirs().size(), 1u);
    EXPECT_TRUE(git->SubDirs()[0]->IsHidden()) << "a folder inside a hidden one is hidden";
    EXPECT_EQ(git->TreeText(), ".git ⛔");
}

TEST_F(DirTest, FileDeletedOutsideKeepsItsRecord) {
    temp_.Write("only.txt");
    ASSERT_TRUE(top_->Open(0));
    // The pointer is kept across the deletion and the return of the file; the checks below need it
    // to stay the record of that name.
    File* only = top_->Files()[0];
    fs::remove(temp_.Fs("only.txt"));
    EXPECT_TRUE(top_->Open(0));
    ASSERT_EQ(top_->Files().size(), 1u);
    EXPECT_EQ(top_->Files()[0], only);
    EXPECT_FALSE(only->Exists());
    // A record of a deleted file stays in the list but does not make the folder count as filled.
    EXPECT_TRUE(top_->IsEmpty(false));
    EXPECT_FALSE(top_->Open(0)) << "nothing changed since";
    temp_.Write("only.txt", "back");
    EXPECT_TRUE(top_->Open(0));
    EXPECT_EQ(top_->Files()[0], only);
    EXPECT_TRUE(only->Exists());
    // The size is read anew with the returned file: "back" has 4 bytes, where the first content
    // had 1.
    EXPECT_EQ(only->Size(), 4);
}

// A listing compares each entry with the record after the one it found last, and looks the others
// up by their folded names: whatever the order, each file keeps its one record.
TEST_F(DirTest, ARelistingKeepsEveryRecordWhateverTheOrder) {
    for (const char* name : {"x1.txt", "x2.txt", "x3.txt", "x4.txt", "Photo.JPG", "a.b.txt",
                             "Accounting.Bookings.kst"}) {
        temp_.Write(name, "first");
    }
    // Every file keeps one time, so that only what a step changes shows.
    const Time may = Time::Date(2023, 5, 17);
    // Writing a file gives it a new time, which would itself count as a change. Setting one date
    // on every file after each step leaves size and name as the only differences.
    const auto dateEveryFile = [this, &may] {
        for (const fs::directory_entry& entry : fs::directory_iterator(temp_.Fs(".")))
            ASSERT_TRUE(SetPathModified(entry.path().string(), may));
    };
    dateEveryFile();
    ASSERT_TRUE(top_->Open(0));
    // Copies the record pointers in list order, so the later comparison fails on a replaced record
    // as well as on a changed order.
    const std::vector<File*> before(top_->Files().begin(), top_->Files().end());
    ASSERT_EQ(before.size(), 7u);
    struct Change {
        const char* what;
        std::function<void()> make;
        bool changed;
    };
    // The steps run in this order on one folder and each builds on the one before. "first" to
    // "second" changes the size from 5 to 6 bytes and counts as a change; making a file again with
    // equal size and time does not, nor does a new letter case in its name.
    const std::vector<Change> changes = {
        {"nothing", [] {}, false},
        {"two names made again in another order",
         [this] {
             fs::remove(temp_.Fs("x2.txt"));
             fs::remove(temp_.Fs("x4.txt"));
             temp_.Write("x4.txt", "first");
             temp_.Write("x2.txt", "first");
         },
         false},
        {"a size", [this] { temp_.Write("x3.txt", "second"); }, true},
        {"a name's letter case",
         [this] { fs::rename(temp_.Fs("Photo.JPG"), temp_.Fs("photo.jpg")); }, false},
        {"nothing again", [] {}, false},
    };
    for (const Change& change : changes) {
        change.make();
        dateEveryFile();
        EXPECT_EQ(top_->Open(0), change.changed) << change.what;
        const std::vector<File*> after(top_->Files().begin(), top_->Files().end());
        EXPECT_EQ(after, before) << change.what;
        for (const File* file : after) {
            EXPECT_TRUE(file->Exists()) << change.what << ": " << file->Title.View();
            EXPECT_TRUE(file->Modified().Equal(may)) << file->Title.View();
        }
    }
    EXPECT_EQ(top_->FindFile("x3", "txt", false)->Size(), 6);
}

// The listing's times are local; the mirror takes them unconverted and gives them back local.
TEST_F(DirTest, ListedTimesAreLocalAndTheMirrorGivesThemBackLocal) {
    temp_.Write("dated.txt");
    const Time may = Time::Date(2023, 5, 17, 14, 30);
    ASSERT_TRUE(SetPathModified(temp_.Fs("dated.txt").string(), may));
    // Both listings read the same folder, so the one file must show the same moment twice, once in
    // local time and once in UTC.
    const Result<std::vector<DirEntry>> local = ListDirectory(temp_.text);
    const Result<std::vector<DirEntry>> utc = ListDirectoryInUTC(temp_.text);
    ASSERT_TRUE(local && utc);
    ASSERT_EQ(local->size(), 1u);
    ASSERT_EQ(utc->size(), 1u);
    EXPECT_EQ(local->front().Modified, may) << local->front().Modified.RFC3339();
    EXPECT_EQ(utc->front().Modified, may.InUTC()) << utc->front().Modified.RFC3339();
    (void)top_->Open(0);
    ASSERT_EQ(top_->Files().size(), 1u);
    EXPECT_EQ(top_->Files()[0]->Modified(), may);
    // The record gives its time back as local, yet a comparison with the UTC form of the same
    // moment must hold too.
    EXPECT_TRUE(top_->Files()[0]->HasModified(may.InUTC()));
}

// A listing used to make a folder again that the user had deleted outside the program.
TEST_F(DirTest, FolderDeletedOutsideIsGoneAndNeverMadeAgain) {
    temp_.MakeDirs("A/B");
    temp_.Write("A/B/deep.txt");
    (void)top_->Open(3);
    // `a` and `b` are used long after their folders are gone from disk; the records have to
    // outlive the folders.
    Dir* a = top_->FindDir("A");
    ASSERT_NE(a, nullptr);
    Dir* b = a->FindDir("B");
    ASSERT_EQ(b->Files().size(), 1u);
    fs::remove_all(temp_.Fs("A"));

    // `b` is listed before its parents, so it must notice by itself that its folder is missing,
    // without making it again.
    EXPECT_TRUE(b->Open(0)) << "its own listing finds it gone";
    EXPECT_FALSE(fs::exists(temp_.Fs("A/B")));
    EXPECT_FALSE(b->Exists());
    EXPECT_TRUE(top_->Open(0));
    EXPECT_FALSE(a->Exists());
    EXPECT_FALSE(b->Files()[0]->Exists());
    EXPECT_EQ(a->TreeText(), "A ❎");
    (void)a->Open(1);
    (void)top_->Open(2);
    EXPECT_FALSE(fs::exists(temp_.Fs("A")));
    EXPECT_EQ(top_->FindDir("A"), a) << "the record stays, marked";
    // GetByName still returns the record of a gone folder, whereas ExistingDir gives null for the
    // same path. Callers that need a folder on disk have to use the latter.
    EXPECT_EQ(tree_->GetByName(JoinPath(temp_.text, "A", "B")), b) << "looked up, shown as gone";
    EXPECT_EQ(tree_->ExistingDir(JoinPath(temp_.text, "A", "B")), nullptr);
    EXPECT_FALSE(fs::exists(temp_.Fs("A"))) << "a look-up makes nothing";
    EXPECT_TRUE(top_->HasDeletedDirs());
    // Purging comes last because it takes the gone records out of the list, and the checks above
    // depend on them.
    EXPECT_TRUE(top_->PurgeDeleted());
    EXPECT_TRUE(top_->SubDirs().empty());
}

TEST_F(DirTest, RefreshFollowsTheProgramClock) {
    // The clock reads `now` by reference, so assigning to it moves the program's time without
    // waiting. `now` is declared first and so outlives the clock.
    Time now = Time::Date(2024, 3, 1, 12, 0, 0);
    ScopedClock clock([&] { return now; });
    // Whether this first call finds a change does not matter; it sets the time of the last listing
    // to 12:00:00, from which the limits below count.
    ASSERT_TRUE(top_->Refresh(0) || true);
    temp_.Write("late.txt");
    EXPECT_FALSE(top_->Refresh(10)) << "listed less than 10 ms ago";
    EXPECT_TRUE(top_->Files().empty());
    // At 9 ms the limit of 10 is not reached; one more millisecond makes it exactly 10, which is
    // enough for a new listing.
    now = now.Add(std::chrono::milliseconds(9));
    EXPECT_FALSE(top_->Refresh(10));
    now = now.Add(std::chrono::milliseconds(1));
    EXPECT_TRUE(top_->Refresh(10));
    EXPECT_EQ(Names(top_->Files(), true), (std::vector<std::string>{"late.txt"}));

    temp_.Write("later.txt");
    EXPECT_FALSE(top_->Refresh(-1)) << "a folder with entries is not listed";
    EXPECT_EQ(top_->Files().size(), 1u);
    // The clock has not moved since the last listing, so a limit of 0 lists in any case.
    EXPECT_TRUE(top_->Refresh(0));
    EXPECT_EQ(top_->Files().size(), 2u);
}

TEST_F(DirTest, GetByNameGivesTheDeepestExistingFolderOrMakesTheLevels) {
    temp_.MakeDirs("lower");
    const std::string missing = JoinPath(temp_.text, "lower", "One", "Two");
    // "One" and "Two" do not exist, so the answer is the record of "lower", and the look-up leaves
    // the disk as it was. A caller must not take a non-null result for the folder it asked for.
    Dir* deepest = tree_->GetByName(missing);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest, top_->FindDir("lower"));
    EXPECT_FALSE(fs::exists(temp_.Fs("lower/One")));

    // MakeDirs takes the same path but makes both missing levels and returns the last one.
    Dir* two = tree_->MakeDirs(missing);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->ID, "Two");
    EXPECT_TRUE(fs::is_directory(temp_.Fs("lower/One/Two")));
    EXPECT_EQ(tree_->GetByName(missing), two);

    // Letter case is ignored in the look-up even where the file system tells "LOWER" from "lower".
    std::string upper = JoinPath(temp_.text, "LOWER");
    EXPECT_EQ(tree_->GetByName(upper), top_->FindDir("lower"));
    // Without a matching root there is no deepest existing folder to fall back on, so both calls
    // give null.
    EXPECT_EQ(tree_->GetByName("Q:\\kestrel-no-such-drive\\x"), nullptr);
    EXPECT_EQ(tree_->MakeDirs("Q:\\kestrel-no-such-drive\\x"), nullptr);
    EXPECT_EQ(tree_->MakeDirs("   "), nullptr);
}

// Typed names used to reach the disk unchecked: a separator or ".." made the folder elsewhere.
TEST_F(DirTest, MakeSubDirRefusesNamesThatAreNoPlainName) {
    // The same names go to MakeSubDir and to CheckEntryName, so the two cannot drift apart
    // unnoticed on these cases.
    for (const char* name :
         {"..", ".", "a/b", "a\\b", "c:", "x\x01", "what?", "star*", "trail.", "pipe|", "  "}) {
        EXPECT_EQ(top_->MakeSubDir(name), nullptr) << name;
        EXPECT_FALSE(CheckEntryName(name)) << name;
    }
    // Had "a/b" been taken as a path, a folder "a" could now be on disk.
    EXPECT_FALSE(fs::exists(temp_.Fs("a")));
    Dir* made = top_->MakeSubDir("New");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(fs::is_directory(temp_.Fs("New")));
    // The name differs only in case, so the folder already made is returned and no second one
    // appears.
    EXPECT_EQ(top_->MakeSubDir("new"), made);
}

TEST(EntryName, RefusesNamesThatLeaveTheFolderAndTakesPlainOnes) {
    for (const char* name :
         {"..\\x", "../x", "C:x", "a\"b", "<a", "a>", "name ", "", "a\tb", "a\x7f"})
        EXPECT_FALSE(CheckEntryName(name)) << name;
    // Dots are refused at the end of a name but not at its start or inside, so ".hidden" and
    // "a..b" pass. "Élan" holds bytes above 127, which must not count as control characters.
    for (const char* name : {"x", "2024 Invoices", ".hidden", "a.b", "Élan", "a..b"})
        EXPECT_TRUE(CheckEntryName(name)) << name;
}

TEST_F(DirTest, MakeSubDirRevivesAGoneFolder) {
    Dir* made = top_->MakeSubDir("Again");
    fs::remove_all(temp_.Fs("Again"));
    (void)top_->Open(0);
    EXPECT_FALSE(made->Exists());
    // The folder is made on disk again, but its old record is used, so pointers held elsewhere
    // become valid views of it once more.
    EXPECT_EQ(top_->MakeSubDir("Again"), made);
    EXPECT_TRUE(made->Exists());
    EXPECT_TRUE(fs::is_directory(temp_.Fs("Again")));
}

TEST_F(DirTest, FileRecordBeforeTheFileExists) {
    (void)top_->Open(0);
    // A pattern cannot name a new record, so with nothing to match the answer is null. Once
    // "Markdown.html" has its record, the same pattern finds it.
    EXPECT_EQ(top_->FileRecord("Markdown", "*"), nullptr);
    File* record = top_->FileRecord("Markdown", "html");
    EXPECT_EQ(record->Title, JoinPath(top_->Title.View(), "Markdown.html"));
    EXPECT_FALSE(record->Exists());
    // The first spelling stays in the title; asking in another letter case gives the same record.
    EXPECT_EQ(top_->FileRecord("markdown", "HTML"), record);
    EXPECT_EQ(top_->FileRecord("Markdown", "*"), record);
    // The listing must take over the record made in advance; a second one for the same file would
    // raise the count to 2.
    temp_.Write("Markdown.html", "<p>");
    (void)top_->Open(0);
    EXPECT_TRUE(record->Exists());
    EXPECT_EQ(record->Content(), "<p>");
    EXPECT_EQ(top_->Files().size(), 1u);
}

TEST_F(DirTest, FindFileByPatternAndPath) {
    temp_.MakeDirs("a");
    temp_.Write("a/x.txt");
    temp_.Write("a/Report 2023.pdf");
    // An empty name matches any file, and the last argument extends the search to subfolders. No
    // Open precedes it, so the search has to get the lists it needs itself.
    File* found = top_->FindFile("", "txt", true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID, "x");
    EXPECT_EQ(top_->FindDir("a")->FindFile("report*", "pdf", false)->ID, "Report 2023");
    // An empty extension matches any, so "x" finds "x.txt".
    EXPECT_EQ(top_->FindDir("a")->FindFile("x", "", false), found);
    EXPECT_EQ(tree_->FindFile(temp_ / "a/x.txt", false), found);
    // The search goes from the folder upwards: starting at the top it cannot see a file in "a",
    // starting in "a" it finds it there.
    EXPECT_EQ(top_->FindFileUp("x", "txt"), nullptr);
    EXPECT_EQ(top_->FindDir("a")->FindFileUp("x", "txt"), found);
}

// A path through a missing folder used to find the file of the same name one level up.
TEST_F(DirTest, FindFileThroughAMissingFolderFindsNothing) {
    temp_.MakeDirs("a");
    temp_.Write("a/x.txt");
    EXPECT_NE(tree_->FindFile(JoinPath(temp_.text, "a", "x.txt"), false), nullptr);
    EXPECT_EQ(tree_->FindFile(JoinPath(temp_.text, "a", "missing", "x.txt"), false), nullptr);
}

TEST_F(DirTest, MakeFileMakesTheFoldersButNotTheFile) {
    const std::string path = JoinPath(temp_.text, "m", "n", "new.txt");
    // MakeFile makes "m" and "n" on disk but only a record for "new.txt", ready for someone to
    // write the file. Asking again gives the same record.
    File* made = tree_->MakeFile(path);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Exists());
    EXPECT_TRUE(fs::is_directory(temp_.Fs("m/n")));
    EXPECT_FALSE(fs::exists(temp_.Fs("m/n/new.txt")));
    EXPECT_EQ(tree_->MakeFile(path), made);
    EXPECT_EQ(tree_->MakeFile("Q:\\nowhere\\x.txt"), nullptr);
}

TEST_F(DirTest, FilesWithSimilarNames) {
    temp_.MakeDirs("2024 Trip/raw");
    temp_.MakeDirs("2023 Trip");
    temp_.Write("2024 Trip/raw/img_0001.jpg");
    temp_.Write("2023 Trip/img_0002.jpg");
    temp_.Write("2023 Trip/img_0003.png");
    // A path that exists gives just that file, although others have similar names.
    const std::vector<File*> exact = tree_->FilesWithSimilarName(temp_ / "2023 Trip/img_0002.jpg");
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0]->ID, "img_0002");
    std::vector<std::string> names;
    // No "Trip/img.jpg" exists, so similar names are searched. "img_0003.png" drops out by its
    // extension, and "img_0001.jpg" lies in "raw", not directly in a trip folder.
    for (const File* file : tree_->FilesWithSimilarName(JoinPath(temp_.text, "Trip", "img.jpg")))
        names.push_back(file->IDE());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"img_0002.jpg"}));
    EXPECT_TRUE(tree_->FilesWithSimilarName("").empty());
}

TEST_F(DirTest, DoubleExtensionOfDataFiles) {
    temp_.Write("notes.Tool.kst");
    (void)top_->Open(0);
    ASSERT_EQ(top_->Files().size(), 1u);
    EXPECT_EQ(top_->Files()[0]->ID, "notes");
    EXPECT_EQ(top_->Files()[0]->Ext, "tool.kst");
}

TEST_F(DirTest, SubfoldersInNaturalOrderByDefault) {
    for (const char* name : {"beta", "Alpha", "10 x", "9 x"})
        temp_.MakeDirs(name);
    (void)top_->Open(0);
    // Numbers compare by value, so 9 comes before 10, where a comparison by characters would put
    // "10 x" first.
    EXPECT_EQ(IDs(top_->SubDirs()), (std::vector<std::string>{"9 x", "10 x", "Alpha", "beta"}));
}

TEST_F(DirTest, IsEmptyRecursive) {
    temp_.MakeDirs("Sub");
    temp_.Write("gone.txt");
    temp_.Write("Sub/kept.txt");
    (void)top_->Open(1);
    // Open(0) afterwards marks "gone.txt" as deleted without listing "Sub" again, whose file is
    // known from Open(1). The folder is thus empty by itself but not with its subfolders.
    fs::remove(temp_.Fs("gone.txt"));
    (void)top_->Open(0);
    EXPECT_TRUE(top_->IsEmpty(false));
    EXPECT_FALSE(top_->IsEmpty(true));
}

TEST_F(DirTest, SnapshotsStayWholeWhileTheListChanges) {
    temp_.Write("a.txt");
    (void)top_->Open(0);
    // The snapshot is held across a listing that adds a file; it must keep its one entry while a
    // new call to Files sees two.
    const Snapshot<File> before = top_->Files();
    temp_.Write("b.txt");
    (void)top_->Open(0);
    EXPECT_EQ(before.size(), 1u);
    EXPECT_EQ(top_->Files().size(), 2u);
}

TEST_F(DirTest, RelativePaths) {
    temp_.MakeDirs("a/b");
    temp_.MakeDirs("c");
    Dir* b = tree_->GetByName(JoinPath(temp_.text, "a", "b"));
    Dir* c = tree_->GetByName(JoinPath(temp_.text, "c"));
    const std::string separator = PathSeparator(top_->Title.View());
    // From "c" the path climbs one level to the common parent and then goes down to "a" and "b".
    // With no base folder the full title is returned.
    EXPECT_EQ(b->RelativePath(top_), "a" + separator + "b");
    EXPECT_EQ(b->RelativePath(c), ".." + separator + "a" + separator + "b");
    EXPECT_EQ(b->RelativePath(nullptr), b->Title.Str());
    EXPECT_EQ(b->Level(), top_->Level() + 2);
    EXPECT_TRUE(top_->ContainsDir(b));
    EXPECT_FALSE(c->ContainsDir(b));
}

TEST_F(DirTest, StripVersionKeepsTheNewestOfEachName) {
    // The digits after '#' order the versions: 20240301 is later than 20240101 and 20231231, so
    // one of the three remains.
    for (const char* name : {"doc#20240101120000.txt", "doc#20240301120000.txt",
                             "doc#20231231120000.txt", "other.txt"}) {
        temp_.Write(name);
    }
    (void)top_->Open(0);
    top_->StripVersion();
    std::vector<std::string> titles;
    for (const File* file : top_->Files())
        titles.push_back(SplitPath(file->Title.View()).Name + "=" + file->ID.Str());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"doc#20240301120000=doc", "other=other"}));
}

TEST_F(DirTest, DeleteAndMerge) {
    temp_.MakeDirs("from/S");
    temp_.Write("from/a.txt");
    temp_.Write("from/b.txt");
    temp_.MakeDirs("to");
    temp_.Write("to/b.txt", "kept");
    (void)top_->Open(2);
    Dir* from = top_->FindDir("from");
    Dir* to = top_->FindDir("to");
    // The first merge moves "a.txt" and "S" and succeeds although "b.txt" has to stay, so success
    // does not mean that the source is gone.
    ASSERT_TRUE(to->Merge(from, true));
    EXPECT_TRUE(fs::exists(temp_.Fs("to/a.txt")));
    EXPECT_TRUE(fs::is_directory(temp_.Fs("to/S")));
    EXPECT_TRUE(fs::exists(temp_.Fs("from/b.txt"))) << "a name the target holds stays";
    // With the clash removed, the second merge moves "b.txt" too and then takes away the emptied
    // source folder. No listing comes between, so the merge must not rely on the old record of
    // "to/b.txt".
    fs::remove(temp_.Fs("to/b.txt"));
    ASSERT_TRUE(to->Merge(from, true));
    EXPECT_FALSE(fs::exists(temp_.Fs("from")));
    EXPECT_FALSE(from->Exists());
    ASSERT_TRUE(to->Delete());
    EXPECT_FALSE(fs::exists(temp_.Fs("to")));
}

// Links to folders used to be walked as folders: a delete emptied the target, two links back to
// their own folder made every walk run to the system's link limit.
class DirLinkTest : public DirTest {
  protected:
    // The base part runs first because it makes the tree used below. "target" lies beside
    // "holder", so a delete of "holder" has no reason to touch it except through the link.
    void SetUp() override {
        DirTest::SetUp();
        temp_.MakeDirs("target/inner");
        temp_.Write("target/keep.txt", "target");
        temp_.Write("target/inner/deep.txt", "deep");
        temp_.MakeDirs("holder");
        temp_.Write("holder/own.txt", "own");
        // Where links to folders cannot be made, the test body is skipped; `links_` is then empty
        // and TearDown has nothing to do.
        if (!Link("holder/link", "target")) GTEST_SKIP() << "this system makes no link to a folder";
        (void)top_->Open(1);
        holder_ = top_->FindDir("holder");
        ASSERT_NE(holder_, nullptr);
    }
    // Removes the links before the destructor of `temp_` deletes the whole folder, so that this
    // delete meets no links that were made here.
    void TearDown() override {
        for (const std::string& link : links_)
            testing_support::RemoveFolderLink(temp_.Fs(link));
    }
    bool Link(const std::string& link, const std::string& target) {
        // Only links that were really made are noted, since TearDown goes through this list.
        if (!testing_support::MakeFolderLink(temp_.Fs(link), temp_.Fs(target))) return false;
        links_.push_back(link);
        return true;
    }
    // Deletes the folder: natively it goes; Wine removes no link of its host, so the delete
    // stops at the link there. Either way the target stays whole.
    void ExpectDeleted(Dir* dir, const std::string& relative) {
        const Status deleted = dir->Delete();
#ifdef _WIN32
        if (!deleted) {
            EXPECT_TRUE(fs::exists(temp_.Fs(relative))) << deleted.error().Text();
            return;
        }
#endif
        EXPECT_TRUE(deleted) << deleted.error().Text();
        // symlink_status looks at the link itself. A plain exists would follow it and tell about
        // the target instead.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp_.Fs(relative))));
        EXPECT_FALSE(dir->Exists());
    }
    // One file lies directly in the target and one a level deeper, so a delete that went only part
    // of the way in shows as well.
    bool TargetUntouched() const {
        return fs::exists(temp_.Fs("target/keep.txt")) &&
               fs::exists(temp_.Fs("target/inner/deep.txt"));
    }
    Dir* holder_ = nullptr;
    std::vector<std::string> links_;
};

TEST_F(DirLinkTest, ALinkIsAnEntryOfItsOwn) {
    Result<std::vector<DirEntry>> entries = ListDirectory(holder_->Title.View());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    for (const DirEntry& entry : *entries) {
        EXPECT_EQ(entry.IsLink, entry.Name == "link") << entry.Name;
        // The link reports the kind of its target, so it counts as a folder and a link at once;
        // code that walks folders has to test IsLink too.
        EXPECT_EQ(entry.IsDir, entry.Name == "link") << entry.Name;
    }
    (void)holder_->Open(5);
    Dir* link = holder_->FindDir("link");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsLink());
    EXPECT_FALSE(holder_->IsLink());
    EXPECT_TRUE(link->Files().empty()) << "a walk does not enter it";
    // Only "own.txt" may be counted; "keep.txt" and "deep.txt" can be reached through the link
    // alone.
    FilesFoundPerExt found;
    holder_->Find(found);
    EXPECT_EQ(found.files.size(), 1u);
    EXPECT_EQ(holder_->FindFile("deep", "txt", true), nullptr);
    EXPECT_FALSE(holder_->IsEmpty(true));
}

TEST_F(DirLinkTest, DeleteRemovesTheLinkNeverItsTarget) {
    (void)holder_->Open(5);
    Dir* link = holder_->FindDir("link");
    ASSERT_NE(link, nullptr);
    (void)link->Open(2);  // the user looked inside: the records below are the target's files
    ASSERT_EQ(link->Files().size(), 1u);
    // The link now has records of the target's files below it, so a delete that worked through the
    // records would remove them from the target.
    ExpectDeleted(holder_, "holder");
    EXPECT_TRUE(TargetUntouched());

    ASSERT_TRUE(Link("alone", "target"));
    (void)top_->Open(0);
    Dir* alone = top_->FindDir("alone");
    ASSERT_NE(alone, nullptr);
    // Here the link is deleted directly, not as part of the folder that holds it.
    ExpectDeleted(alone, "alone");
    EXPECT_TRUE(TargetUntouched());
}

TEST_F(DirLinkTest, WalksOverLinksBackToTheirOwnFolderEnd) {
    ASSERT_TRUE(Link("holder/loop1", "holder"));
    ASSERT_TRUE(Link("holder/loop2", "holder"));
    (void)holder_->Open(1000);
    FilesFoundPerExt found;
    holder_->Find(found);
    EXPECT_EQ(found.files.size(), 1u);
    EXPECT_EQ(holder_->FindFiles("", "", true).size(), 1u);
    // "link", "loop1" and "loop2" are each found once, as entries of "holder" and nothing below
    // them.
    EXPECT_EQ(holder_->FindDirs("", true).size(), 3u);
    ExpectDeleted(holder_, "holder");
    EXPECT_TRUE(TargetUntouched());
}

TEST_F(DirLinkTest, CopyDirLeavesLinksOutWithALine) {
    // Leaving out a link does not fail the copy. The call succeeds and returns a line for each
    // entry skipped, so a caller has to look at the list as well.
    Result<std::vector<std::string>> skipped =
        CopyDir(*tree_, holder_->Title.View(), JoinPath(temp_.text, "copy"));
    ASSERT_TRUE(skipped);
    EXPECT_EQ(*skipped, std::vector<std::string>{"link not copied: " +
                                                 JoinPath(temp_.text, "holder", "link")});
    EXPECT_TRUE(fs::exists(temp_.Fs("copy/own.txt")));
    EXPECT_FALSE(fs::exists(temp_.Fs("copy/link")));
}

// Each file copied used to list the whole target folder for what interrupted copies left: a
// folder copy now looks once, and still leaves no stale temporary nor any file of the user's.
TEST_F(DirTest, CopyDirClearsWhatInterruptedCopiesLeftOnceAndKeepsOtherFiles) {
    temp_.MakeDirs("from");
    temp_.Write("from/a.txt", "a");
    temp_.Write("from/b.txt", "b");
    temp_.MakeDirs("to");
    const std::string to = JoinPath(temp_.text, "to");
    // Leftovers are imitated by writing to temporary names by hand. One belongs to a file that is
    // copied now, the other to a file outside this copy, and both must be cleared.
    const std::string staleOfA = TemporaryPathFor(JoinPath(to, "a.txt"));
    const std::string staleOfOther = TemporaryPathFor(JoinPath(to, "other.txt"));
    std::ofstream(staleOfA) << "half a";
    std::ofstream(staleOfOther) << "half another";
    // These names resemble temporary ones in part, by the tilde, the hexadecimal digits or the
    // ending, and must not be taken for leftovers.
    const std::vector<std::string> keep = {"~notes.tmp", "~0123456789abcdef.txt", "x.tmp"};
    for (const std::string& name : keep)
        temp_.Write("to/" + name, "the user's");
    // This object lives until the end of the test, so its file counts as in use and has to survive
    // the clearing.
    const TemporaryFile inUse(JoinPath(to, "c.txt"));
    std::ofstream(inUse.Path()) << "being written";

    ASSERT_TRUE(CopyDir(*tree_, JoinPath(temp_.text, "from"), to));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.Fs("to")))
        names.push_back(entry.path().filename().string());
    std::vector<std::string> expected = keep;
    expected.insert(expected.end(), {"a.txt", "b.txt", std::string(PathName(inUse.Path()))});
    // A directory iterator promises no order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(DirTest, PruneDropsGoneAndHiddenEntries) {
    rules_->showHidden = true;
    temp_.Write("kept.txt");
    temp_.Write("gone.txt");
    temp_.Write("Thumbs.db");
    temp_.MakeDirs(".git");
    temp_.MakeDirs("Sub");
    (void)top_->Open(1);
    std::filesystem::remove(temp_.Fs("gone.txt"));
    (void)top_->Open(0);
    // Hidden entries were listed while the switch was on. It is turned off without a new listing,
    // so it is Prune that has to drop "Thumbs.db" and ".git", along with the deleted file.
    rules_->showHidden = false;
    top_->Prune(true);
    EXPECT_EQ(Names(top_->Files(), true), (std::vector<std::string>{"kept.txt"}));
    EXPECT_EQ(Names(top_->Files(), false), (std::vector<std::string>{}));
    EXPECT_EQ(IDs(top_->SubDirs()), (std::vector<std::string>{"Sub"}));
}

TEST_F(DirTest, DeleteDir) {
    temp_.MakeDirs("Full");
    temp_.Write("Full/file.txt");
    temp_.MakeDirs("Empty");
    EXPECT_FALSE(DirIsEmpty(temp_ / "Full"));
    EXPECT_TRUE(DirIsEmpty(temp_ / "Empty"));
    // With true the call refuses a folder that holds anything; with false it removes the folder
    // with its contents.
    EXPECT_FALSE(DeleteDir(temp_ / "Full", true));
    EXPECT_TRUE(DeleteDir(temp_ / "Empty", true));
    EXPECT_TRUE(DeleteDir(temp_ / "Full", false));
    EXPECT_FALSE(fs::exists(temp_.Fs("Full")));
}

TEST_F(DirTest, SetFileLine) {
    const std::string file = temp_ / "version.txt";
    temp_.Write("version.txt", "name\nconst Version = \"1.2.3\"\nend\n");
    // The star stands for the part to replace, so only the version inside the quotes changes.
    EXPECT_TRUE(SetFileLine(file, "const Version = \"*\"", {"1.2.4"}));
    // Read in binary so that line ends arrive as stored: the file was written with LF and comes
    // back with CRLF on each line.
    std::ifstream in(temp_.Fs("version.txt"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "name\r\nconst Version = \"1.2.4\"\r\nend\r\n");
    // Two values do not fit a pattern with one star, so the call fails.
    EXPECT_FALSE(SetFileLine(file, "*", {"1", "2"}));
}

// A drive defined by another program between the list's size and the list itself gave no drives
// at all, and a folder tree made then had no roots.
TEST(DriveList, IsAskedForAgainWhenItGrewMeanwhile) {
    const struct {
        const char* what;
        std::vector<std::vector<std::wstring>> lists;  // the i-th query's (the last one's after)
        std::vector<std::string> names;
    } rows[] = {
        {"steady", {{L"C:\\", L"D:\\"}}, {"C:\\", "D:\\"}},
        {"one more drive at the second query", {{L"C:\\"}, {L"C:\\", L"K:\\"}}, {"C:\\", "K:\\"}},
        {"longer at every query, twice",
         {{L"C:\\"}, {L"C:\\", L"K:\\"}, {L"C:\\", L"K:\\", L"Q:\\"}},
         {"C:\\", "K:\\", "Q:\\"}},
        {"one drive less at the second query", {{L"C:\\", L"K:\\"}, {L"C:\\"}}, {"C:\\"}},
        {"no drives", {{}}, {}},
    };
    for (const auto& row : rows) {
        std::size_t queries = 0;
        // Imitates the Windows call: each root ends in a null, and one more null closes the list.
        // A short buffer gets the needed size with the closing null, a large enough one the length
        // without it. For "C:\" the text is 4 long, so a size of 4 returns 5 and a size of 5
        // returns 4.
        const auto query = [&](std::uint32_t size, wchar_t* buffer) -> std::uint32_t {
            // Each query takes the next list and the last one repeats. In the second row the first
            // answer is 5, but the list has grown to 8 by then, so 9 is returned and a third query
            // is needed.
            const auto& list = row.lists[std::min(queries++, row.lists.size() - 1)];
            std::wstring text;
            for (const std::wstring& root : list)
                text += root + L'\0';
            if (text.empty()) return 0;
            if (size <= text.size()) return static_cast<std::uint32_t>(text.size() + 1);
            std::copy(text.begin(), text.end(), buffer);
            buffer[text.size()] = L'\0';
            return static_cast<std::uint32_t>(text.size());
        };
        EXPECT_EQ(DriveNamesFrom(query), row.names) << row.what;
    }
}

TEST(DirTree, DrivesAreRoots) {
    const std::vector<std::string> drives = DriveNames();
    ASSERT_FALSE(drives.empty());
    const std::vector<Dir*> tops = LibraryDirTree().TopDirs();
    ASSERT_EQ(tops.size(), drives.size());
    EXPECT_EQ(tops[0]->Title, drives[0]);
    // The ID is the first two characters of the root, "C:" for "C:\"; for "/" the cut simply gives
    // the whole string.
    EXPECT_EQ(tops[0]->ID, drives[0].substr(0, 2));
    EXPECT_TRUE(tops[0]->Exists());
    EXPECT_TRUE(LibraryDirTree().IsTopDir(drives[0]));
}

TEST(DirTree, LibraryTreeSkipsPrograms) {
    TempFolder temp;
    temp.Write("setup.exe");
    temp.Write("notes.txt");
    // This is the program-wide tree, not one of the test's own, so the folder is reached from its
    // drive roots and listed under the library's rules, which leave out "setup.exe".
    Dir* dir = LibraryDirTree().GetByName(temp.text);
    ASSERT_NE(dir, nullptr);
    (void)dir->Refresh(0);
    EXPECT_EQ(Names(dir->Files(), true), (std::vector<std::string>{"notes.txt"}));
}

}  // namespace
}  // namespace data
