/*
 * Drives the duplicate search through its real dialog on files in a temporary folder, then checks
 * what is left on disk, what was asked and what was spoken. A test writes its files, sets the
 * folders and options in the shared settings, queues the answers to coming questions and sets up a
 * ListDriver before it calls Search, because the dialog and the result list both run inside that
 * call. The driver's callback plays the user in the result list. The drive-letter test goes past
 * the dialog and calls the gathering and comparing functions directly.
 */
#include "kestrel/tools/DuplicatesDialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/Log.h"
#include "data/Strings.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/tools/DuplicateResults.h"
#include "kestrel/tools/core/DuplicateFinder.h"
#include "kestrel/tools/tools_dialogs_test.h"

namespace kestrel {
namespace {

using testing::ChildrenOfClass;
using testing::FileToolsTest;
using testing::InsideOwner;
using testing::ListDriver;
using testing::WindowText;

// The settings record is shared by the tests, so it is reset both before and after each one;
// folders or options left by one test would otherwise steer the next. The reset also leaves
// deleting off, so a test whose OK step should delete has to turn it on.
class DuplicatesDialogTest : public FileToolsTest {
  protected:
    void SetUp() override {
        FileToolsTest::SetUp();
        settings() = {};
        // A made-up sound name, so that the recorded "SoundAssist: boip" can only come from this
        // setting.
        kestrelSettings().Sound.Done = "boip";
    }
    void TearDown() override {
        settings() = {};
        FileToolsTest::TearDown();
    }
    static DuplicateSettings& settings() { return kestrelSettings().Manage.Duplicates; }

    // Writes the files with the given bytes and reads their folders afresh.
    void Files(std::initializer_list<std::pair<const char*, std::string>> files) {
        for (const auto& [name, bytes] : files) {
            // The parent folders are made first, so a name may carry a subfolder, as "X/a.txt"
            // does.
            std::filesystem::create_directories(temp.Fs(name).parent_path());
            temp.Write(name, bytes);
        }
        FileTree().GetByName(temp.text)->Refresh(0);
    }
    // Opens "Manage Duplicates" and presses "Search"; the dialog closes itself after the search.
    std::string Search() {
        DuplicatesDialog dialog(area.Context());
        InsideOwner(owner, [&] {
            // Run returns only when the dialog has closed, so the button has to be pressed from
            // the callback. A failed assertion in here leaves the lambda, not the test.
            ASSERT_TRUE(dialog.Run([](gui::Dialog& shown) {
                shown.Synchronize([&shown] {
                    // The button is found by its caption. The click is posted, not sent, so this
                    // callback returns before the search begins.
                    for (HWND button : ChildrenOfClass(shown.Handle(), "Button"))
                        if (WindowText(button) == "Search") ::PostMessageW(button, BM_CLICK, 0, 0);
                });
            }));
        });
        return dialog.Status();
    }
    // Runs a result-menu entry on the open list with `row` current and selected.
    void RunEntry(FileConfirmationModel& model, const std::string& text, int row) {
        ASSERT_TRUE(model.view->SetCurrentIndex(row));
        ASSERT_TRUE(model.view->SetSelectedIndexes({row}));
        // The place is built here and not taken from the open dialog: deleting is enabled and
        // content is the criterion whatever the settings say. Tests can therefore delete through
        // the menu while EnableDeleteFiles is off. A text that matches no entry runs nothing.
        const DuplicateResultPlace place{.tree = FileTree(),
                                         .asker = *asker,
                                         .speech = *speech,
                                         .gui = area.Context().gui,
                                         .settings = kestrelSettings(),
                                         .options = {.byContent = true},
                                         .deleteEnabled = true,
                                         .doneSound = kestrelSettings().Sound.Done};
        for (const ConfirmationMenuItem& item : DuplicateResultMenu(place))
            if (item.text == text) item.run();
    }
    // Finds a pair by its original's path, so that a test need not rely on the order of the pairs;
    // -1 when no row has it.
    static int RowOf(const FileConfirmationModel& model, const std::string& original) {
        for (std::size_t row = 0; row < model.files.size(); ++row)
            if (model.files[row]->From == original) return static_cast<int>(row);
        return -1;
    }
    bool Exists(const char* name) const { return data::FileExists(temp / name); }

    // Declared before scopedSpeech, which is initialised from it; members are built in the order
    // of their declaration.
    std::shared_ptr<RecordingAssist> speech = std::make_shared<RecordingAssist>();
    ScopedAssist scopedSpeech{speech};
};

TEST_F(DuplicatesDialogTest, FiveFilesInTwoFoldersGiveTwoPairsAndNothingGoesWhileDeletingIsOff) {
    Files({{"X/a.txt", "same bytes"},
           {"X/b.txt", "same bytes"},
           {"X/d.txt", "unique d"},
           {"Y/c.txt", "same bytes"},
           {"Y/e.txt", "unique e, longer"}});
    settings().SearchDirs = {temp / "X", temp / "Y"};
    settings().SearchByContent = true;
    FileConfirmations shown;
    ListDriver driver([&](FileConfirmationModel& model, gui::Dialog& dialog) {
        shown = model.files;
        if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
        // Every pair is ticked and the list accepted, so only the disabled option keeps the files.
        model.SelectAll();
        dialog.Accept();
    });
    // All five files are checked, 5 of 5 being 100%. Three of them hold the same bytes: one counts
    // as the original and the other two as duplicates, and 2 of 5 is 40%.
    EXPECT_EQ(Search(), "Searching: 2 dirs | 5 files | 5 (100%) checked | 2 (40%) duplicates");
    ASSERT_TRUE(ListDriver::Driven());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->From, temp / "X\\a.txt");
    EXPECT_EQ(shown[0]->To, temp / "X\\b.txt");
    EXPECT_EQ(shown[1]->To, temp / "Y\\c.txt");
    const auto said = speech->Recorded();
    for (const char* text :
         {"SpeakAssist: 2 duplicate files found", "SpeakAssist: Deleting files is disabled"})
        EXPECT_NE(std::find(said.begin(), said.end(), text), said.end()) << text;
    // The search above is content with a single match; the count pins the number of times it is
    // said.
    EXPECT_EQ(std::count(said.begin(), said.end(), "SpeakAssist: Deleting files is disabled"), 2);
    for (const char* name : {"X/a.txt", "X/b.txt", "Y/c.txt", "X/d.txt", "Y/e.txt"})
        EXPECT_TRUE(Exists(name)) << name;
    // With deleting off, the user is not even asked to confirm.
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{});
}

TEST_F(DuplicatesDialogTest, FortyFiveTickedPairsAreAskedInFortyLinesThenDeletedAndLogged) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 45; ++i) {
        // Each pair gets its own length, from 6 bytes ("pair #") for i = 0 to 50 bytes for i = 44.
        // Files are thus equal only within their pair, which gives 45 pairs and no larger groups.
        const std::string bytes = "pair " + std::string(static_cast<std::size_t>(i + 1), '#');
        temp.MakeDirs("O");
        temp.MakeDirs("D");
        temp.Write("O/f" + std::to_string(i) + ".txt", bytes);
        temp.Write("D/g" + std::to_string(i) + ".txt", bytes);
    }
    // The files were written straight to disk, so the mirror has to read the folder again before
    // the search.
    FileTree().GetByName(temp.text)->Refresh(0);
    // O stands before D although it sorts after it; the checks below expect the originals in O and
    // the duplicates in D.
    settings().SearchDirs = {temp / "O", temp / "D"};
    settings().SearchByContent = true;
    settings().EnableDeleteFiles = true;
    // One answer is queued for all 45 files, as a single question is expected.
    asker->Push(true);
    data::LogCapture log;
    ListDriver driver([](FileConfirmationModel& model, gui::Dialog& dialog) {
        model.SelectAll();
        dialog.Accept();
    });
    (void)Search();
    const auto asked = asker->Asked();
    ASSERT_EQ(asked.size(), 1u);
    const data::Strings lines = data::SplitLines(asked[0]);
    // The question is cut to 40 lines: the heading, an empty line, 37 paths (k = 2 to 38) and
    // "...". The other 8 of the 45 files are not named in it.
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_TRUE(lines[0].ends_with("delete of 45 duplicates")) << lines[0];
    EXPECT_EQ(lines[1], "");
    for (std::size_t k = 2; k < 39; ++k)
        EXPECT_TRUE(lines[k].starts_with(temp / "D\\g")) << lines[k];
    EXPECT_EQ(lines[39], "...");
    // The log has to name all 45 files, also the 8 that the shortened question leaves out.
    int logged = 0;
    for (const std::string& line : log.Messages())
        logged += line.starts_with("Delete file duplicate " + (temp / "D\\g")) ? 1 : 0;
    EXPECT_EQ(logged, 45);
    for (int i = 0; i < 45; ++i) {
        EXPECT_FALSE(data::FileExists(temp / ("D\\g" + std::to_string(i) + ".txt")));
        EXPECT_TRUE(data::FileExists(temp / ("O\\f" + std::to_string(i) + ".txt")));
    }
    const auto said = speech->Recorded();
    ASSERT_GE(said.size(), 2u);
    // The sound comes first and the speech last, so both are checked by their place at the end of
    // the record.
    EXPECT_EQ(said[said.size() - 2], "SoundAssist: boip");
    EXPECT_EQ(said.back(), "SpeakAssist: Delete done");
}

TEST_F(DuplicatesDialogTest, DeletingTheDuplicateThenTheOriginalOfOneRowRemovesTheDuplicateOnly) {
    Files({{"X/a.txt", "same"}, {"X/b.txt", "same"}});
    settings().SearchDirs = {temp / "X"};
    settings().SearchByContent = true;
    // Only one answer is queued: the second entry must stop without a question, because after the
    // first the original is the only copy left.
    asker->Push(true);
    ListDriver driver([this](FileConfirmationModel& model, gui::Dialog& dialog) {
        RunEntry(model, "Delete duplicate file", 0);
        RunEntry(model, "Delete original file", 0);
        // Cancelling leaves out the OK step, so what is gone from disk was removed by the menu
        // entries alone.
        dialog.Cancel();
    });
    (void)Search();
    EXPECT_TRUE(Exists("X/a.txt"));
    EXPECT_FALSE(Exists("X/b.txt"));
    const auto asked = asker->Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].starts_with(
        "Confirm: WARNING! Do you want to proceed with permanent delete of 1 duplicates:"));
}

TEST_F(DuplicatesDialogTest, AfterASwapTheOkStepDeletesTheFormerOriginal) {
    Files({{"X/a.txt", "same"}, {"X/b.txt", "same"}});
    settings().SearchDirs = {temp / "X"};
    settings().SearchByContent = true;
    settings().EnableDeleteFiles = true;
    asker->Push(true);
    ListDriver driver([this](FileConfirmationModel& model, gui::Dialog& dialog) {
        // Before the swap a.txt is the original and b.txt the duplicate. The swap exchanges the
        // two paths, and the OK step, which deletes the duplicate's side, then takes a.txt.
        RunEntry(model, "Swap original file <-> duplicate file", 0);
        model.SelectAll();
        dialog.Accept();
    });
    (void)Search();
    EXPECT_FALSE(Exists("X/a.txt"));
    EXPECT_TRUE(Exists("X/b.txt"));
}

TEST_F(DuplicatesDialogTest, DeleteByDirectoryTakesOriginalsUnderTheFolderAndNeverItsNamesake) {
    // The pairs are A\one.txt with Z\one.txt and A.txt with Z\two.txt. The path of A.txt also
    // begins with the path of folder A, so a plain comparison of beginnings would wrongly take it
    // for a file in that folder.
    Files({{"A/one.txt", "first"},
           {"A.txt", "second"},
           {"Z/one.txt", "first"},
           {"Z/two.txt", "second"}});
    // The temporary folder itself is searched too, since A.txt lies beside A and not in it.
    settings().SearchDirs = {temp / "A", temp.text, temp / "Z"};
    settings().SearchByContent = true;
    // The answers are used in the order they are queued: first the folder to delete from, then the
    // confirmation.
    asker->Push(Selection{temp / "A", 0});
    asker->Push(true);
    ListDriver driver([this](FileConfirmationModel& model, gui::Dialog& dialog) {
        ASSERT_EQ(model.files.size(), 2u);
        RunEntry(model, "Delete by directory", RowOf(model, temp / "A\\one.txt"));
        dialog.Cancel();
    });
    (void)Search();
    EXPECT_FALSE(Exists("A/one.txt"));
    EXPECT_TRUE(Exists("A.txt"));
    EXPECT_TRUE(Exists("Z/one.txt"));
    EXPECT_TRUE(Exists("Z/two.txt"));
    const auto asked = asker->Asked();
    ASSERT_EQ(asked.size(), 2u);
    // The count of 1 and the single path show that A.txt was not even proposed for deletion.
    EXPECT_EQ(asked[1],
              "Confirm: WARNING! Do you want to proceed with permanent delete of 1 "
              "files:\n\n" +
                  (temp / "A\\one.txt"));
}

// One folder searched under its own path and through a second drive letter: each file is met
// twice, and no file is its own duplicate.
TEST_F(DuplicatesDialogTest, AFolderReachedThroughASecondDriveLetterGivesNoPairs) {
    temp.MakeDirs("data");
    temp.Write("data/a.txt", "the same bytes");
    const testing::MappedDrive drive('Q', temp / "data");
    ASSERT_TRUE(drive.Defined()) << testing::WineUnixPath(temp / "data");
    ASSERT_TRUE(data::FileExists("Q:\\a.txt"));
    // A mirror made after the drive, which has it among its roots.
    data::DirTree tree;
    const std::atomic<bool> cancel{false};
    const auto gathered = GatherFiles(tree, {temp / "data", "Q:\\"}, true, cancel);
    // The one file on disk is gathered twice, once by each path; without this the empty results
    // below would prove nothing.
    ASSERT_EQ(gathered.files.size(), 2u);
    auto reader = NewDiskReader();
    // The reader must see that both paths lead to one file, as neither their text nor their drive
    // letter tells it.
    ASSERT_EQ(reader->SameFile(temp / "data\\a.txt", "Q:\\a.txt"), true);
    // Name and content are tried separately, because the file matches itself by either one.
    for (const DuplicateOptions options :
         {DuplicateOptions{.byContent = true}, DuplicateOptions{.byName = true}})
        EXPECT_TRUE(FindDuplicates(gathered.files, options, *reader, cancel, 1).pairs.empty());
}

TEST_F(DuplicatesDialogTest, AMissingFolderIsNamedAndItsParentIsNotSearched) {
    // The equal files lie in the parent of the missing folder. Had the search fallen back to the
    // parent, they would have made a pair and the second note would not appear.
    Files({{"a.txt", "same"}, {"b.txt", "same"}});
    settings().SearchDirs = {temp / "Gone"};
    settings().SearchByContent = true;
    (void)Search();
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>{"Note: Directory " + (temp / "Gone") + " does not exist",
                                        "Note: No duplicate files found"}));
}

TEST_F(DuplicatesDialogTest, NoOptionIsNotedAndFindsNothing) {
    Files({{"a.txt", "same"}, {"b.txt", "same"}});
    settings().SearchDirs = {temp.text};
    // The folder is still gathered, hence 1 dirs and 2 files, but with neither name nor content to
    // compare by, no file is checked.
    EXPECT_EQ(Search(), "Searching: 1 dirs | 2 files | 0 (0%) checked | 0 (0%) duplicates");
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>{"Note: Must check name or content or both (select option)",
                                        "Note: No duplicate files found"}));
}

// The check list's columns were wider than its first size, and the duplicate's heading stood
// cut at the right edge.
TEST_F(DuplicatesDialogTest, TheListsColumnsAllShowInItsFirstSize) {
    Files({{"X/a.txt", "same bytes"}, {"Y/a.txt", "same bytes"}});
    settings().SearchDirs = {temp / "X", temp / "Y"};
    settings().SearchByContent = true;
    // Measured inside the callback, while the list's window exists, and compared after the search
    // has ended.
    int columns = 0, columnsWidth = 0, lastWidth = 0, clientWidth = 0;
    ListDriver driver([&](FileConfirmationModel& model, gui::Dialog& dialog) {
        const HWND list = model.view->NormalListView();
        const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int column = 0; column < columns; ++column) {
            // After the loop lastWidth holds the width of the last column, the one with the
            // duplicate's path.
            lastWidth = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
            columnsWidth += lastWidth;
        }
        RECT client{};
        ::GetClientRect(list, &client);
        clientWidth = client.right - client.left;
        dialog.Cancel();
    });
    (void)Search();
    ASSERT_TRUE(ListDriver::Driven());
    EXPECT_EQ(columns, 3);
    // The columns together must fit the client area, and the last must keep at least 100 pixels,
    // so that the fit is not reached by squeezing it away.
    EXPECT_LE(columnsWidth, clientWidth);
    EXPECT_GE(lastWidth, 100);
}

// Look-only: two folders searched, the finder's status line and then the list's result menu.
class DuplicatesLookTest : public DuplicatesDialogTest {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from here, so the base SetUp is not run for a skipped test and no
        // files are written. Googletest calls TearDown all the same.
        if (!gui::testing::Looking()) GTEST_SKIP() << "look-only";
        DuplicatesDialogTest::SetUp();
        Files({{"Camera/IMG_0001.jpg", "same picture"},
               {"Camera/IMG_0002.jpg", "other picture"},
               {"Camera/notes.txt", "notes"},
               {"Backup/IMG_0001.jpg", "same picture"},
               {"Backup/copy of IMG_0002.jpg", "other picture"},
               {"Backup/notes.txt", "notes"}});
        settings().SearchDirs = {temp / "Camera", temp / "Backup"};
        settings().SearchByContent = true;
        settings().EnableDeleteFiles = true;
    }
};

TEST_F(DuplicatesLookTest, FinderWithItsStatusLineShot) {
    // The result list is hidden so that the finder behind it, with its status line, can be seen.
    ListDriver driver([](FileConfirmationModel&, gui::Dialog& dialog) {
        ::ShowWindow(dialog.Handle(), SW_HIDE);
        gui::testing::KeepUpForLooking();
    });
    (void)Search();
}

TEST_F(DuplicatesLookTest, ResultMenuShot) {
    ListDriver driver([](FileConfirmationModel& model, gui::Dialog&) {
        const HWND list = model.view->Handle();
        (void)model.view->SetCurrentIndex(0);
        // Messages are pumped for a while so that the list is painted before the menu opens over
        // it.
        gui::testing::PumpMessagesFor(1500);
        // The timer is set before the menu opens, because the WM_CONTEXTMENU call below does not
        // return while the menu is up. The menu's own message loop delivers the timer, which
        // closes the menu. With no window given, SetTimer returns a new id, and KillTimer needs
        // that one.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 1000 * gui::testing::ShowSeconds(),
                                          [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
        // WM_CONTEXTMENU takes screen coordinates, so the point is reckoned from the list's window
        // rectangle.
        RECT bounds{};
        ::GetWindowRect(list, &bounds);
        ::SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list),
                       MAKELPARAM(bounds.left + 120, bounds.top + 30));
        ::KillTimer(nullptr, timer);
    });
    (void)Search();
}

}  // namespace
}  // namespace kestrel
