/*
 * Runs the search and rename jobs from start to end on real files and checks the resulting
 * folders, batch files, notes and speech. A ListDriver set up before the job accepts the check
 * list, and InsideOwner runs the job with the test's owner window. One test also runs a written
 * batch file in cmd, and another closes the progress window in the middle of a rename to see where
 * the step stops. The last test covers the question for the disk usage folder.
 */
#include "kestrel/tools/FileTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/tools/core/RenamePlan.h"
#include "kestrel/tools/core/SearchWalk.h"
#include "kestrel/tools/tools_dialogs_test.h"

namespace kestrel {
namespace {

using testing::FileBytes;
using testing::FileToolsTest;
using testing::InsideOwner;
using testing::ListDriver;
using testing::ToolsEventually;

// Runs cmd on a batch file with no input (its "pause" ends at once) and waits for its end.
bool RunBatchInCmd(const std::string& path) {
    // The handle to NUL must be inheritable, and CreateProcessW is told to pass handles on;
    // otherwise the child could not use it for input and output.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE nul =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    // The line is not const, because CreateProcessW may write into the buffer it is given. The
    // quotes keep a path with spaces in one piece.
    std::wstring line = L"cmd.exe /c \"" + data::Wide(path) + L"\"";
    PROCESS_INFORMATION process{};
    const bool started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    ::CloseHandle(nul);
    if (!started) return false;
    // False also when the batch is still running after 30 seconds; its exit code is not looked at,
    // so callers check the files it made.
    const bool ended = ::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ended;
}

// The names directly in the folder, subfolders included. Being a set, it compares without regard
// to the order on disk, and a folder that cannot be opened gives an empty set because of the error
// code.
std::set<std::string> Listed(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(data::Wide(folder), error))
        names.insert(data::Utf8(entry.path().filename().wstring()));
    return names;
}

void TickAllAndAccept(FileConfirmationModel& model, gui::Dialog& dialog) {
    model.SelectAll();
    dialog.Accept();
}

class SearchRunTest : public FileToolsTest {
  protected:
    DirSearch Search(const std::string& dir, std::string description, std::string command) {
        DirSearch search = NewDirSearch(*FileTree().GetByName(dir));
        search.Description = std::move(description);
        search.Command = std::move(command);
        return search;
    }
    // For searches that should find something: it fails when the check list never opened. A test
    // that expects no list sets up its own driver.
    void RunTicked(const DirSearch& search) {
        ListDriver driver(TickAllAndAccept);
        InsideOwner(owner, [&] { RunSearchJob(area.Context(), search); });
        EXPECT_TRUE(ListDriver::Driven());
    }
};

TEST_F(SearchRunTest, TheExampleWritesItsBatchFileAndOpensItInTheEditorOnPath) {
    Tree({"Photos/a.JPG", "Photos/b.png"});
    const std::string photos = temp / "Photos";
    // The semicolon parts the command into two lines, written for each file. For the first file
    // @file@ becomes the full path, @nr@ becomes 1 and @fileIDE@ becomes a.jpg, with the extension
    // in lower case.
    RunTicked(Search(photos, "Copy to stick!", "copy @file@ E:\\Saved\\@nr@_@fileIDE@;echo done"));
    // The batch file is named after the description: the spaces become underscores and the "!" is
    // dropped.
    const std::string batch = photos + "\\Copy_to_stick.bat";
    // Each command line ends with a line break, but the closing "pause" has none.
    EXPECT_EQ(FileBytes(batch), "copy " + photos + "\\a.JPG E:\\Saved\\1_a.jpg\r\necho done\r\n" +
                                    "copy " + photos +
                                    "\\b.png E:\\Saved\\2_b.png\r\necho done\r\n" + "pause");
    // The editor is a process of its own, so its arguments turn up some time after the job has
    // returned.
    EXPECT_TRUE(ToolsEventually([&] { return !EditorArguments().empty(); }));
    EXPECT_EQ(EditorArguments(), batch + "\n");
    EXPECT_FALSE(DecoyRan());
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{});
}

TEST_F(SearchRunTest, NamesThatWouldSplitACommandAreCopiedByTheBatchAsTheyAre) {
    // To cmd, "&" starts a new command, "%" marks a variable, and spaces and ";" separate
    // arguments. Unless the batch protects them, these names would break the copy command.
    Tree({"Odd/R&D 100%.txt", "Odd/a;b.txt"});
    const std::string odd = temp / "Odd";
    // @file@ stands without quotes, so protecting the source path is left to the code that fills
    // it in.
    DirSearch search = Search(odd, "backup", "copy @file@ \"@fileDir@\\bak_@fileIDE@\"");
    search.Check.DirID = "";
    RunTicked(search);
    const std::string batch = odd + "\\backup.bat";
    ASSERT_TRUE(data::FileExists(batch));
    ASSERT_TRUE(RunBatchInCmd(batch));
    // The batch file is written into the searched folder itself, so it is listed beside the
    // originals and their copies.
    EXPECT_EQ(Listed(odd), (std::set<std::string>{"R&D 100%.txt", "a;b.txt", "bak_R&D 100%.txt",
                                                  "bak_a;b.txt", "backup.bat"}));
    for (const char* name : {"R&D 100%.txt", "a;b.txt"})
        EXPECT_EQ(FileBytes(odd + "\\bak_" + name), FileBytes(odd + "\\" + name)) << name;
}

TEST_F(SearchRunTest, ABatchFileThatCannotBeWrittenIsReportedAndNotOpened) {
    Tree({"Photos/a.JPG"});
    const std::string photos = temp / "Photos";
    // A folder where the batch file would go.
    temp.MakeDirs("Photos/Copy_to_stick.bat");
    DirSearch search = Search(photos, "Copy to stick!", "copy @file@ E:\\");
    search.Check.DirID = "";
    RunTicked(search);
    const std::vector<std::string> asked = asker->Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].starts_with("Note: !The batch file could not be written:\r\n" + photos +
                                     "\\Copy_to_stick.bat"))
        << asked[0];
    ::Sleep(300);
    // The pause above gives an editor started by mistake the time to leave its arguments; checked
    // at once, this could pass even then.
    EXPECT_EQ(EditorArguments(), "");
    EXPECT_FALSE(DecoyRan());
}

TEST_F(SearchRunTest, NothingFoundShowsTheNoteAndNoList) {
    Tree({"Photos/a.JPG"});
    DirSearch search = Search(temp / "Photos", "none", "");
    // The folder holds only a JPG, so asking for png matches nothing.
    search.Check.FileExt = "png";
    ListDriver driver(TickAllAndAccept);
    InsideOwner(owner, [&] { RunSearchJob(area.Context(), search); });
    // The driver was ready, so this shows that no list was opened at all.
    EXPECT_FALSE(ListDriver::Driven());
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{
                                  "Note: No files found that match the given search criteria"});
}

class RenameRunTest : public FileToolsTest {
  protected:
    DirRename Holiday() {
        Tree({"Photos/IMG_7.jpg", "Photos/IMG_12.jpg", "Photos/Spain/IMG_5.JPG"});
        DirRename rename = NewDirRename(*FileTree().GetByName(temp / "Photos"));
        rename.Search.Check.FileID = "IMG_*";
        rename.ChangeTo.FileID = "Holiday_*";
        // The number matched by the wildcard is padded to three digits: IMG_7 becomes Holiday_007,
        // IMG_12 becomes Holiday_012 and IMG_5 in Spain becomes Holiday_005.
        rename.ChangeTo.Digits = 3;
        return rename;
    }
};

TEST_F(RenameRunTest, TheExamplePlansItsThreeMovesAndCarriesThemOut) {
    const DirRename rename = Holiday();
    const std::string photos = temp / "Photos";
    std::vector<std::pair<std::string, std::string>> planned;
    ListDriver driver([&](FileConfirmationModel& model, gui::Dialog& dialog) {
        for (const auto& row : model.files)
            planned.emplace_back(row->From, row->To);
        if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
        // Accepted without ticking anything, and yet all three files are expected to move: unlike
        // in the search tests, the rows need no SelectAll.
        dialog.Accept();
    });
    InsideOwner(owner, [&] { RunRenameJob(area.Context(), rename); });
    // Sorted so that the test does not depend on the order in which the folders were walked.
    std::sort(planned.begin(), planned.end());
    EXPECT_EQ(planned, (std::vector<std::pair<std::string, std::string>>{
                           {photos + "\\IMG_12.jpg", photos + "\\Holiday_012.jpg"},
                           {photos + "\\IMG_7.jpg", photos + "\\Holiday_007.jpg"},
                           {photos + "\\Spain\\IMG_5.JPG", photos + "\\Spain\\Holiday_005.jpg"}}));
    EXPECT_EQ(Listed(photos),
              (std::set<std::string>{"Holiday_007.jpg", "Holiday_012.jpg", "Spain"}));
    EXPECT_EQ(Listed(photos + "\\Spain"), std::set<std::string>{"Holiday_005.jpg"});
    // The old file's bytes under the new name show that the file itself was moved.
    EXPECT_EQ(FileBytes(photos + "\\Holiday_007.jpg"), "bytes of Photos/IMG_7.jpg");
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{});
}

TEST_F(RenameRunTest, AFileMadeAtATargetWhileTheListIsOpenStopsTheStepUntouched) {
    const DirRename rename = Holiday();
    const std::string photos = temp / "Photos";
    ListDriver driver([&](FileConfirmationModel&, gui::Dialog& dialog) {
        // The target was free when the plan was made and is taken before the step runs, so the
        // step has to look again for itself and must not overwrite it.
        temp.Write("Photos/Holiday_012.jpg", "made meanwhile");
        dialog.Accept();
    });
    InsideOwner(owner, [&] { RunRenameJob(area.Context(), rename); });
    EXPECT_EQ(FileBytes(photos + "\\Holiday_012.jpg"), "made meanwhile");
    EXPECT_TRUE(data::FileExists(photos + "\\IMG_12.jpg"));
    const std::vector<std::string> asked = asker->Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].starts_with("Note: Rename failed\r\n" + photos + "\\IMG_12.jpg\r\n" +
                                     photos + "\\Holiday_012.jpg\r\n"))
        << asked[0];
    // The rows after it stay undone.
    EXPECT_TRUE(data::FileExists(photos + "\\Spain\\IMG_5.JPG"));
}

TEST_F(RenameRunTest, ARefusedPlanShowsItsNoteAndNoList) {
    DirRename rename = Holiday();
    // Two wildcards in the new name against the single one in "IMG_*" leave the second with
    // nothing to stand for, so the plan is refused.
    rename.ChangeTo.FileID = "*_*";
    ListDriver driver(TickAllAndAccept);
    InsideOwner(owner, [&] { RunRenameJob(area.Context(), rename); });
    EXPECT_FALSE(ListDriver::Driven());
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{
                  "Note: Error, Can not have more wildcard fields in new file name than in old"});
}

// Speech that counts, as "canceled" is spoken, what the count gives (the files moved by then).
class CountingAssist : public RecordingAssist {
  public:
    explicit CountingAssist(std::function<int()> count) : count_(std::move(count)) {}
    void Speak(std::string_view text) override {
        // Counted before the text is recorded, so the number is as close as possible to the moment
        // of speaking.
        if (text == "canceled") atCancel.store(count_());
        RecordingAssist::Speak(text);
    }
    // Stays -1 when "canceled" is never spoken, which then fails the test's lower bound of 20.
    std::atomic<int> atCancel{-1};

  private:
    std::function<int()> count_;
};

TEST_F(RenameRunTest, ClosingTheRenameWindowStopsTheStepBeforeTheNextFile) {
    // Enough files that the step should still be running when the window is closed after the first
    // 20 or so.
    constexpr int kFiles = 2000;
    temp.MakeDirs("Many");
    for (int i = 0; i < kFiles; ++i)
        temp.Write("Many/f" + std::to_string(i) + ".txt");
    const std::string many = temp / "Many";
    DirRename rename = NewDirRename(*FileTree().GetByName(many));
    rename.ChangeTo.FileID = "m_*";
    // Counts on disk and not by the rows' Done flags, since it is called while the task is still
    // changing those.
    const auto moved = [&] {
        int count = 0;
        for (const std::string& name : Listed(many))
            count += name.starts_with("m_") ? 1 : 0;
        return count;
    };
    auto speech = std::make_shared<CountingAssist>(moved);
    ScopedAssist scopedSpeech(speech);
    FileConfirmations rows;
    std::thread closer;
    ListDriver driver([&](FileConfirmationModel& model, gui::Dialog& dialog) {
        rows = model.files;
        dialog.Accept();
        // Once some files have moved, the renaming window is closed.
        closer = std::thread([&] {
            // This waits on a thread of its own, because the renaming starts only after the
            // driver's callback has returned.
            ToolsEventually([&] { return moved() >= 20; });
            // The window is null when the step has already finished; then nothing is posted.
            // Posting works from this thread without waiting for the window's own.
            HWND window = ::FindWindowW(nullptr, L"Busy with Manage rename");
            if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
        });
    });
    InsideOwner(owner, [&] { RunRenameJob(area.Context(), rename); });
    // After a close RunRenameJob returns while its task may still be moving a file, so the task
    // has to end before the rows and the folder are compared.
    WaitForProgressJobs();
    // The thread exists only if the list was opened. It must be joined before it is destroyed, as
    // destroying a joinable std::thread ends the program.
    if (closer.joinable()) closer.join();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kFiles));
    const int finally = moved();
    EXPECT_GE(speech->atCancel.load(), 20);
    // The stop flag is set before "canceled" is spoken and is read before each file, so only the
    // file in hand may still be added: with 25 moved at that moment, the end is 25 or 26.
    EXPECT_LE(finally, speech->atCancel.load() + 1);
    EXPECT_LT(finally, kFiles);
    // The rows copied in the callback are the same objects the step worked on, so their Done flags
    // can be read here.
    const auto done =
        std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row->Done; });
    EXPECT_EQ(done, finally);
    // Flag and disk must agree row by row: a target exists exactly when its row is marked done.
    for (const auto& row : rows)
        EXPECT_EQ(data::FileExists(row->To), row->Done) << row->To;
    EXPECT_TRUE(data::DirExists(many));
}

using DiskUsageQuestionTest = FileToolsTest;

TEST_F(DiskUsageQuestionTest, ACancelledQuestionOpensNothingAndAFolderOpensItsUsage) {
    Tree({"Photos/a.jpg"});
    // The empty answer stands for a cancelled question; the second call gets the folder.
    asker->Push(std::string());
    asker->Push(temp / "Photos");
    std::vector<std::string> titles;
    InsideOwner(owner, [&] {
        const DialogStarted close = [&](gui::Dialog& shown) {
            titles.push_back(shown.Text());
            // The dialog closes itself so that ManageDiskUsage can return. The one title recorded
            // for two calls shows that the cancelled question opened nothing.
            shown.Synchronize([&shown] { shown.Cancel(); });
        };
        ManageDiskUsage(area.Context(), {}, close);
        ManageDiskUsage(area.Context(), {}, close);
    });
    EXPECT_EQ(titles, std::vector<std::string>{"Total Photos"});
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>{"Dir: Select top directory to show disk usage",
                                        "Dir: Select top directory to show disk usage"}));
}

}  // namespace
}  // namespace kestrel
