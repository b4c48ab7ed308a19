/*
 * Drives the clipboard over real temporary folders and checks the menu entries, the notes and what
 * is on disk afterwards. The plain tests use the clipboard that ClipboardSetup builds, which has
 * no copy program. The DirPaste tests put in one with a fake copier that can spoil its own result,
 * to show when a move may delete its source. No test sets a task or post seam, so a paste has
 * finished and noted its result when the call returns.
 */
#include "kestrel/files/core/Clipboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/FileOps.h"
#include "data/folder_link_test.h"
#include "kestrel/files/core/ClipboardTestSetup_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing_support::ClipboardSetup;

// A disabled entry with the given text, as the groups show it when there is nothing to act on.
const ClipboardAction kOff(const char* text) {
    return {text, false};
}

TEST(Clipboard, EntriesFollowTheCurrentFile) {
    ClipboardSetup setup;
    setup.Make("docs");
    setup.temp.Write("docs/invoice.pdf");
    FileClipboard& clipboard = *setup.clipboard;
    // There is a current folder but no current file yet, so the file entries stay bare and
    // disabled.
    clipboard.Refresh();
    EXPECT_EQ(clipboard.FileGroup().copy, kOff("Copy"));
    EXPECT_EQ(clipboard.FileGroup().cut, kOff("Cut"));

    (void)setup.currentDir->Refresh(0);
    // The file was written behind the tree's back, so the folder had to be refreshed before it
    // could be found.
    setup.currentFile = setup.currentDir->FindFile("invoice", "pdf", false);
    clipboard.Refresh();
    EXPECT_EQ(clipboard.FileGroup().copy, (ClipboardAction{"Copy File invoice", true}));
    EXPECT_EQ(clipboard.FileGroup().cut, (ClipboardAction{"Cut File invoice", true}));
    EXPECT_EQ(clipboard.DirGroup().copy, (ClipboardAction{"Copy Dir docs", true}));

    clipboard.CopyCurrentFile();
    for (const ClipboardGroup* group :
         {&clipboard.FileGroup(), &clipboard.DirGroup(), &clipboard.BookingGroup()}) {
        // One held file turns Copy and Cut off in every group, those for folders and bookings
        // included.
        EXPECT_FALSE(group->copy.enabled);
        EXPECT_FALSE(group->cut.enabled);
        EXPECT_TRUE(group->cancel.enabled);
    }
    EXPECT_EQ(clipboard.FileGroup().paste, (ClipboardAction{"Paste File invoice", true}));

    // Cancel must give back the bare Paste text as well as the disabled state.
    clipboard.Cancel();
    EXPECT_EQ(clipboard.FileGroup().paste, kOff("Paste"));
    for (const ClipboardGroup* group :
         {&clipboard.FileGroup(), &clipboard.DirGroup(), &clipboard.BookingGroup()}) {
        EXPECT_FALSE(group->paste.enabled);
        EXPECT_FALSE(group->cancel.enabled);
    }
}

TEST(Clipboard, ADriveRootIsNeverHeld) {
    ClipboardSetup setup;
    // A top folder of the tree has no parent, which is what keeps its Copy entry off.
    setup.currentDir = setup.tree.TopDirs()[0];
    setup.clipboard->Refresh();
    EXPECT_EQ(setup.clipboard->DirGroup().copy, kOff("Copy"));
}

TEST(Clipboard, PasteFileCopiesOrMoves) {
    ClipboardSetup setup;
    setup.Make("to");
    data::Dir* from = setup.Make("from");
    setup.temp.Write("from/a.txt", "abc");
    (void)from->Refresh(0);
    setup.currentFile = from->FindFile("a", "txt", false);
    // The file's own folder is still current here, so the target path equals the source path and
    // the paste returns without a note.
    setup.clipboard->CopyCurrentFile();
    setup.clipboard->PasteFile();
    EXPECT_FALSE(setup.clipboard->IsEmpty()) << "its own folder: nothing happens";

    data::Dir* to = setup.Enter("to");
    // The hold outlived the paste that did nothing, so no second Copy is needed. This one succeeds
    // and empties the clipboard.
    setup.clipboard->PasteFile();
    EXPECT_TRUE(fs::exists(setup.temp.Fs("to/a.txt")));
    EXPECT_TRUE(fs::exists(setup.temp.Fs("from/a.txt")));
    EXPECT_TRUE(setup.clipboard->IsEmpty());

    setup.currentDir = from;
    // The copy made above still lies in "to", so this move meets an existing file, is refused and
    // stays held.
    setup.clipboard->CutCurrentFile();
    setup.currentDir = to;
    setup.clipboard->PasteFile();
    const std::string target = data::JoinPath(setup.temp.text, "to", "a.txt");
    EXPECT_FALSE(setup.clipboard->IsEmpty());
    EXPECT_TRUE(fs::exists(setup.temp.Fs("from/a.txt")));
    ASSERT_FALSE(setup.Notes().empty());
    EXPECT_EQ(setup.Notes().back(), "Document [" + target + "] already exists");

    fs::remove(setup.temp.Fs("to/a.txt"));
    // With the obstacle gone the same hold is pasted again, with no new Cut.
    setup.clipboard->PasteFile();
    EXPECT_FALSE(fs::exists(setup.temp.Fs("from/a.txt")));
    EXPECT_EQ(setup.Notes().back(), "Moved document [a.txt]\nFrom  [" + from->Title.Str() +
                                        "]\nTo  [" + to->Title.Str() + "]");
}

// A spoiler for UseCopier: takes one file out of the finished copy, so the comparison has to name
// it.
void RemoveOne(const std::string& copy) {
    (void)data::RemovePath(data::JoinPath(copy, "one.txt"));
}

// Pasted files used to arrive with their extension in lower case ("Photo.jpg").
TEST(Clipboard, PastedFilesKeepTheirNames) {
    for (const char* name : {"Photo.JPG", "archive.tar.GZ", "Notes.Txt"}) {
        for (const bool copy : {true, false}) {
            SCOPED_TRACE(std::string(name) + (copy ? " copied" : " moved"));
            // A fresh folder for each of the six cases, so one result can't stand in the way of
            // the next.
            ClipboardSetup setup;
            setup.Make("to");
            data::Dir* from = setup.Make("from");
            setup.temp.Write(std::string("from/") + name, "bytes");
            (void)from->Refresh(0);
            ASSERT_EQ(from->Files().size(), 1u);
            // Taken from the listing by position, so the test does not depend on how a search by
            // name treats upper and lower case.
            setup.currentFile = from->Files()[0];
            if (copy) {
                setup.clipboard->CopyCurrentFile();
            } else {
                setup.clipboard->CutCurrentFile();
            }
            setup.Enter("to");
            setup.clipboard->PasteFile();
            std::vector<std::string> arrived;
            // The names are read from the folder itself: on a system that ignores case, asking
            // whether "Photo.JPG" exists would also accept "Photo.jpg".
            for (const auto& entry : fs::directory_iterator(setup.temp.Fs("to")))
                arrived.push_back(entry.path().filename().string());
            EXPECT_EQ(arrived, std::vector<std::string>{name});
            // The source must remain after a copy and be gone after a move, which is just the
            // value of `copy`.
            EXPECT_EQ(fs::exists(setup.temp.Fs(std::string("from/") + name)), copy);
        }
    }
}

// A folder copy that the program moves by a fake copy program copying every file.
class DirPaste : public ::testing::Test {
  protected:
    // Leaves "Trip" as the current folder, so a test can cut or copy it at once and then enter
    // "Target".
    void SetUp() override { source_ = setup_.MakeTripAndTarget(); }
    // `spoil` changes the copy (given its path) after the copy program ran.
    void UseCopier(std::function<void(const std::string&)> spoil = {}) {
        ClipboardSeams seams;
        seams.currentDir = [this] { return setup_.currentDir; };
        seams.runProgram = [this, spoil](std::string_view, const std::vector<std::string>& args) {
            // Source, receiving folder and all switches in one string make three arguments.
            EXPECT_EQ(args.size(), 3u);
            (void)data::CopyDir(setup_.tree, args[0], args[1]);
            // Runs before the program returns, so the comparison that follows sees the spoiled
            // copy.
            if (spoil) spoil(args[1]);
            return std::string("3 File(s) copied");
        };
        // Replaces the whole clipboard and with it any hold, so this must be called before the
        // folder is cut or copied.
        setup_.clipboard =
            std::make_unique<FileClipboard>(setup_.tree, *setup_.asker, std::move(seams));
    }

    ClipboardSetup setup_;
    data::Dir* source_ = nullptr;
};

TEST_F(DirPaste, CutMovesWhenEveryFileArrived) {
    UseCopier();
    setup_.clipboard->CutCurrentDir();
    setup_.Enter("Target");
    setup_.clipboard->PasteDir();
    ASSERT_EQ(setup_.Notes().size(), 1u);
    const std::string note = setup_.Notes()[0];
    // Searching backwards from position 0 can match only at the start, so this tests how the note
    // begins.
    EXPECT_EQ(note.rfind("MOVE DIR: done\r\nfrom: " + source_->Title.Str() + "\r\nto: ", 0), 0u);
    // Five lines have four breaks between them: the result, from, to, the program's output and the
    // removed folder.
    EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 4);
    EXPECT_FALSE(fs::exists(setup_.temp.Fs("Trip")));
    EXPECT_TRUE(fs::exists(setup_.temp.Fs("Target/Trip/a/b/three.txt")));
    // The tree's own object must know that its folder is gone, not just the disk.
    EXPECT_FALSE(source_->Exists());
}

// A move used to report "done" and remove the source with files missing in the copy.
TEST_F(DirPaste, CutKeepsTheSourceWhenAFileIsMissing) {
    // One of three files is missing while the fake program still reports three copied; its words
    // must not count.
    UseCopier(RemoveOne);
    setup_.clipboard->CutCurrentDir();
    setup_.Enter("Target");
    setup_.clipboard->PasteDir();
    ASSERT_EQ(setup_.Notes().size(), 1u);
    EXPECT_EQ(setup_.Notes()[0].rfind("MOVE DIR: failed or source file altered during copy, "
                                      "check result manually please\r\n",
                                      0),
              0u);
    EXPECT_TRUE(fs::exists(setup_.temp.Fs("Trip/one.txt")));
}

// A move used to delete the source after a copy checked by sizes only.
TEST_F(DirPaste, CutKeepsTheSourceWhenAFileDiffersInItsLastByte) {
    UseCopier([](const std::string& copy) {
        // "334" has the same three bytes in length as "333", so only a comparison of the contents
        // can tell them apart.
        ASSERT_TRUE(data::SetFileContent(data::JoinPath(copy, "a", "b", "three.txt"), "334"));
    });
    setup_.clipboard->CutCurrentDir();
    setup_.Enter("Target");
    setup_.clipboard->PasteDir();
    ASSERT_EQ(setup_.Notes().size(), 1u);
    const std::string note = setup_.Notes()[0];
    EXPECT_EQ(note.rfind("MOVE DIR: failed", 0), 0u);
    // Paths in the note use the separator of the system the test runs on, so the expected text is
    // built with it.
    const std::string separator = data::PathSeparator(setup_.temp.text);
    EXPECT_TRUE(
        note.ends_with("\r\nnot copied alike: a" + separator + "b" + separator + "three.txt"))
        << note;
    EXPECT_EQ(std::ifstream(setup_.temp.Fs("Trip/a/b/three.txt")).rdbuf()->sgetc(), '3');
    EXPECT_TRUE(source_->Exists());
}

// Moving a folder used to empty the folders its links point at.
TEST_F(DirPaste, CutOfAFolderHoldingALinkLeavesTheTargetWhole) {
    // The target lies beside "Trip", not inside it, so nothing but following the link could harm
    // it.
    setup_.temp.MakeDirs("Elsewhere");
    setup_.temp.Write("Elsewhere/precious.txt", "p");
    const fs::path link = setup_.temp.Fs("Trip/link");
    if (!data::testing_support::MakeFolderLink(link, setup_.temp.Fs("Elsewhere"))) {
        GTEST_SKIP() << "this system makes no link to a folder";
    }
    (void)source_->Open(3);
    UseCopier();
    setup_.clipboard->CutCurrentDir();
    setup_.Enter("Target");
    setup_.clipboard->PasteDir();
    ASSERT_EQ(setup_.Notes().size(), 1u);
#ifdef _WIN32
    // Wine removes no link of its host: the source stays, noted.
    const bool removed = setup_.Notes()[0].rfind("MOVE DIR: done", 0) == 0;
    if (!removed) {
        EXPECT_EQ(
            setup_.Notes()[0].rfind("MOVE DIR: copied, but the source could not be removed", 0),
            0u);
    }
#else
    const bool removed = true;
    EXPECT_EQ(setup_.Notes()[0].rfind("MOVE DIR: done", 0), 0u) << setup_.Notes()[0];
#endif
    // The disk must agree with the note: the source is there exactly when its removal was not
    // reported.
    EXPECT_EQ(fs::exists(setup_.temp.Fs("Trip")), !removed);
    data::testing_support::RemoveFolderLink(link);
    // This is the point of the test, and it must hold whether or not the source could be removed.
    EXPECT_TRUE(fs::exists(setup_.temp.Fs("Elsewhere/precious.txt")));
    EXPECT_TRUE(fs::exists(setup_.temp.Fs("Target/Trip/a/b/three.txt")));
}

// A copy used to report "done" with files missing.
TEST_F(DirPaste, CopyWithAFileMissingIsNoSuccess) {
    UseCopier(RemoveOne);
    setup_.clipboard->CopyCurrentDir();
    setup_.Enter("Target");
    setup_.clipboard->PasteDir();
    ASSERT_EQ(setup_.Notes().size(), 1u);
    // A copy deletes nothing, yet it has to pass the same comparison before it may report success.
    EXPECT_EQ(setup_.Notes()[0].rfind("COPY DIR: failed", 0), 0u);
}

// A paste used to copy over a receiving folder that already existed.
TEST_F(DirPaste, AnExistingReceivingFolderIsRefused) {
    UseCopier();
    // The receiving folder exists but is empty; its name alone is enough for the refusal.
    setup_.temp.MakeDirs("Target/Trip");
    setup_.clipboard->CopyCurrentDir();
    setup_.Enter("Target");
    setup_.clipboard->PasteDir();
    ASSERT_EQ(setup_.Notes().size(), 1u);
    EXPECT_EQ(setup_.Notes()[0], "Directory with same name [" +
                                     data::JoinPath(setup_.temp.text, "Target", "Trip") +
                                     "] already exists");
    EXPECT_FALSE(setup_.clipboard->IsEmpty());
    // The file would be here had the copier run, so the refusal came before any copying.
    EXPECT_FALSE(fs::exists(setup_.temp.Fs("Target/Trip/one.txt")));
}

TEST_F(DirPaste, PasteIntoItselfOrItsParentDoesNothing) {
    UseCopier();
    setup_.clipboard->CutCurrentDir();
    // A folder inside the source, which would make the copy contain itself.
    setup_.Enter("Trip/a");
    setup_.clipboard->PasteDir();
    // The temporary folder itself is the parent of "Trip", so the receiving path would be the
    // source's own path. Both cases are silent and keep the hold.
    setup_.Enter("");
    setup_.clipboard->PasteDir();
    EXPECT_TRUE(setup_.Notes().empty());
    EXPECT_FALSE(setup_.clipboard->IsEmpty());
}

// A merge after Copy used to move the entries and delete the source.
TEST(Clipboard, MergeAfterCopyLeavesTheSourceWhole) {
    ClipboardSetup setup;
    setup.Make("2024-03-05 Trip");
    setup.temp.Write("2024-03-05 Trip/kept.jpg", "k");
    // Made last and therefore current, so this is the folder that gets copied. Both names begin
    // with a date, which is what brings up the merge question.
    data::Dir* source = setup.Make("2024-03-01 Trip");
    setup.temp.MakeDirs("2024-03-01 Trip/raw");
    setup.temp.Write("2024-03-01 Trip/a.jpg", "a");
    setup.temp.Write("2024-03-01 Trip/raw/b.raw", "b");
    (void)source->Open(1);
    setup.clipboard->CopyCurrentDir();
    setup.Enter("2024-03-05 Trip");
    // The answer has to be waiting before the paste, as the question is asked inside it.
    setup.asker->Push(true);
    setup.clipboard->PasteDir();
    // The full list is compared, so a merge asks once and adds no note.
    EXPECT_EQ(setup.asker->Asked(), (std::vector<std::string>{"Confirm: Merge directory"}));
    EXPECT_TRUE(fs::exists(setup.temp.Fs("2024-03-05 Trip/a.jpg")));
    // A file in a subfolder arrives too: "raw" is missing in the target and is copied as a whole.
    EXPECT_TRUE(fs::exists(setup.temp.Fs("2024-03-05 Trip/raw/b.raw")));
    EXPECT_TRUE(fs::exists(setup.temp.Fs("2024-03-01 Trip/a.jpg")));
    EXPECT_TRUE(fs::exists(setup.temp.Fs("2024-03-01 Trip/raw/b.raw")));
    EXPECT_TRUE(setup.clipboard->IsEmpty());
}

TEST(Clipboard, MergeAfterCutMovesAndDeletesTheSource) {
    ClipboardSetup setup;
    setup.Make("2024-03-05 Trip");
    data::Dir* source = setup.Make("2024-03-01 Trip");
    setup.temp.Write("2024-03-01 Trip/a.jpg", "a");
    (void)source->Open(1);
    setup.clipboard->CutCurrentDir();
    setup.Enter("2024-03-05 Trip");
    setup.asker->Push(true);
    // The same question and answer as after a Copy; only the held mode leads to the branch that
    // moves the entries.
    setup.clipboard->PasteDir();
    EXPECT_TRUE(fs::exists(setup.temp.Fs("2024-03-05 Trip/a.jpg")));
    EXPECT_FALSE(fs::exists(setup.temp.Fs("2024-03-01 Trip")));
}

TEST(Clipboard, DashedDates) {
    EXPECT_TRUE(BeginsWithDashedDate("2024-03-01 Trip"));
    // Exactly ten characters is the shortest name that can pass.
    EXPECT_TRUE(BeginsWithDashedDate("2024-03-01"));
    EXPECT_FALSE(BeginsWithDashedDate("2024-3-01 Trip"));
    // Fails at index 4, where a digit stands in place of the first dash.
    EXPECT_FALSE(BeginsWithDashedDate("20240301 Trip"));
}

}  // namespace
}  // namespace kestrel
