/*
 * Runs whole photograph imports on a temporary folder, with import as the source and S as the
 * storage. Each test writes photographs, queues the answers to the questions in the order they
 * will come, calls Run, and then checks the result, the questions asked and the files on disk. The
 * hooks record progress lines, current folders and check-list rows in the fixture, so a test can
 * look at them after the run. Run may be called twice in one test; the questions then add up in
 * the same asker.
 */
#include "kestrel/tools/core/PhotoImportRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

std::string PhotoRunBytes(const std::string& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PhotoImportRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Regression: the run read the record's "done" sound on its own thread, outside the
        // record's lock, while the Settings tab may write it; it plays the copy it is given.
        kestrelSettings().Sound.Done = "blib";
        // Makes the sizes in the expected texts round: 6,000,000 bytes read as 6.00 Mb. The
        // setting is global, so TearDown must put it back.
        data::SetBytesPerKB(1000);
        std::filesystem::create_directories(temp.Fs("import"));
        std::filesystem::create_directories(temp.Fs("S"));
    }
    void TearDown() override { data::SetBytesPerKB(bytesPerKB); }
    // The parent folder is made first, so a name such as import/a/x.jpg needs no preparation by
    // the test.
    void Photo(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(temp.Fs(name).parent_path());
        temp.Write(name, bytes);
    }
    std::string Path(std::initializer_list<std::string_view> levels) const {
        std::string path = temp.text;
        for (std::string_view level : levels)
            path = data::JoinPath(path, level);
        return path;
    }
    // Both folders and the default window are fixed here; a test varies only whether originals are
    // kept and whether the check list is used. NoDoubles keeps its default.
    PhotoRunResult Run(bool keepOriginal, bool confirm = false) {
        const PhotographSettings settings{.ImportDir = Path({"import"}),
                                          .StorageDir = Path({"S"}),
                                          .Since = DefaultSince(),
                                          .Until = DefaultUntil(),
                                          .KeepOriginal = keepOriginal,
                                          .Confirm = confirm};
        const PhotoRunHooks hooks{
            .progress =
                [this](const std::string& from, const std::string& to, const std::string& done) {
                    lines.push_back({from, to, done});
                },
            .confirm =
                [this](const FileConfirmations& rows) {
                    // The rows are shared pointers, so listed holds the very rows the run goes on
                    // to work with: unticking one here reaches the run, and Done can be read from
                    // listed afterwards.
                    listed = rows;
                    for (const auto& row : rows)
                        if (row->From == untick) row->Confirmed = false;
                    // Stands for the user leaving the check list with OK.
                    return true;
                },
            .makeCurrent = [this](const std::string& dir) { current.push_back(dir); },
            .doneSound = "boip"};
        // A new tree for each run, so a second run in the same test doesn't reuse the tree of the
        // first.
        data::DirTree tree;
        std::atomic<bool> cancel{false};
        return RunPhotoImport(tree, settings, hooks, *asker, *speech, cancel);
    }

    data::testing_support::TempFolder temp;
    // Given to the run, never installed: what it asks and says reaches these alone.
    std::shared_ptr<ScriptedAsker> asker = std::make_shared<ScriptedAsker>();
    std::shared_ptr<RecordingAssist> speech = std::make_shared<RecordingAssist>();
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> current;
    FileConfirmations listed;
    std::string untick;  // the row of this photograph is unticked in the check list
    // Initialised when the fixture is constructed, which is before SetUp changes the value, so it
    // holds the one to restore.
    const std::int64_t bytesPerKB = data::BytesPerKB();
};

TEST_F(PhotoImportRunTest, ThreePhotographsAreAskedForWithTheirSizeThenMovedToTheirDay) {
    // name[13] is the digit after the date, 1, 2 or 3, so the three files have the same size but
    // different bytes.
    for (const char* name : {"IMG_20230517_1.jpg", "IMG_20230517_2.jpg", "IMG_20230518_3.jpg"})
        Photo(std::string("import/") + name, std::string(2000000, name[13]));
    asker->Push(true);
    const PhotoRunResult result = Run(false);
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{"Confirm: Move 3 files from " + Path({"import"}) + " to " +
                                       Path({"S"}) + " ( 6.00 Mb )"});
    EXPECT_EQ(result.stored, 3);
    EXPECT_TRUE(data::FileExists(Path({"S", "Year2023", "2023-05-17", "IMG_20230517_2.jpg"})));
    EXPECT_TRUE(data::FileExists(Path({"S", "Year2023", "2023-05-18", "IMG_20230518_3.jpg"})));
    EXPECT_FALSE(data::FileExists(Path({"import", "IMG_20230517_1.jpg"})));
    std::sort(current.begin(), current.end());
    // Three photographs but two entries: the two of 17 May share a folder, which is made current
    // only when it differs from the one before.
    EXPECT_EQ(current, (std::vector<std::string>{Path({"S", "Year2023", "2023-05-17"}),
                                                 Path({"S", "Year2023", "2023-05-18"})}));
    // Guards front() and back() below, and asks for more than the opening line.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front()[2], "Searching photographs...");
    // Each line is shown before its photograph is handled.
    EXPECT_EQ(lines.back()[2], "3 of 3 files, 4.00 Mb of 6.00 Mb");
    // The last line showed two photographs of 2,000,000 bytes as handled; the third is added after
    // it, which makes 6,000,000.
    EXPECT_EQ(result.handled, 6000000);
}

TEST_F(PhotoImportRunTest, ANoToTheCountQuestionStoresNothing) {
    Photo("import/IMG_20230517_1.jpg", "bytes");
    asker->Push(false);
    // The import ends at the question, so the original must still be in its place.
    EXPECT_TRUE(Run(false).declined);
    EXPECT_TRUE(data::FileExists(Path({"import", "IMG_20230517_1.jpg"})));
}

TEST_F(PhotoImportRunTest, AKeepRunThenAMoveRunOffersTheOldOriginalsAndKeepsAChangedTwinsOne) {
    for (const char* name : {"IMG_20230517_1.jpg", "IMG_20230517_2.jpg", "IMG_20230517_3.jpg"})
        Photo(std::string("import/") + name, std::string(3000, name[17]));
    // One answer is enough for the first run: it keeps the originals, so it asks for the count and
    // offers nothing for delete.
    asker->Push(true);
    ASSERT_EQ(Run(true).stored, 3);
    // The second stored copy changes in its middle between the runs.
    std::string changed(3000, '2');
    // The length stays 3000, so the size alone can't tell this copy from its original.
    changed[1500] = 'x';
    temp.Write("S/Year2023/2023-05-17/IMG_20230517_2.jpg", changed);
    // The second run needs two answers, one for the count and one for deleting the old originals.
    asker->Push(true);
    asker->Push(true);
    // Set up after the first run, so it captures the messages of the second only.
    data::LogCapture log;
    const PhotoRunResult result = Run(false);
    EXPECT_EQ(result.stored, 0);
    const auto asked = asker->Asked();
    // One question from the first run, then the count, the delete offer and the end note of the
    // second. The indexes 2 and 3 below rely on this order.
    ASSERT_EQ(asked.size(), 4u);
    // The changed twin is no identical copy any more: its original is left, named, not offered.
    EXPECT_TRUE(asked[2].starts_with(
        "Confirm: WARNING! Some files were already copied earlier.  Do you want to permanent "
        "delete these 2 old originals?\n\n"))
        << asked[2];
    EXPECT_TRUE(asked[3].starts_with("Note: These photographs were not stored:")) << asked[3];
    EXPECT_NE(asked[3].find(Path({"import", "IMG_20230517_2.jpg"})), std::string::npos);
    EXPECT_FALSE(data::FileExists(Path({"import", "IMG_20230517_1.jpg"})));
    EXPECT_TRUE(data::FileExists(Path({"import", "IMG_20230517_2.jpg"})));
    EXPECT_FALSE(data::FileExists(Path({"import", "IMG_20230517_3.jpg"})));
    int logged = 0;
    for (const std::string& line : log.Messages())
        logged += line.starts_with("Delete old original " + Path({"import"})) ? 1 : 0;
    // One line for each original deleted, photographs 1 and 3.
    EXPECT_EQ(logged, 2);
    const auto said = speech->Recorded();
    ASSERT_GE(said.size(), 2u);
    // The sound is the one given in the hooks, not the "blib" that SetUp put in the settings,
    // which shows that the run plays its own copy.
    EXPECT_EQ(said[said.size() - 2], "SoundAssist: boip");
    EXPECT_EQ(said.back(), "SpeakAssist: Delete done");
}

TEST_F(PhotoImportRunTest, AFailedStoreLeavesThePhotographUncountedAndTheEndNoteNamesIt) {
    Photo("import/IMG_20230517_1.jpg", "bytes one");
    Photo("import/IMG_20230517_2.jpg", "bytes two");
    // A folder with the photograph's own name stands at its target, so photograph 1 can't be
    // stored there while photograph 2 can.
    std::filesystem::create_directories(temp.Fs("S/Year2023/2023-05-17/IMG_20230517_1.jpg"));
    asker->Push(true);
    const PhotoRunResult result = Run(false);
    EXPECT_EQ(result.stored, 1);
    ASSERT_EQ(result.left.size(), 1u);
    EXPECT_EQ(result.left[0].path, Path({"import", "IMG_20230517_1.jpg"}));
    const auto asked = asker->Asked();
    // The count question and the end note; with no old original found, no delete is offered.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].starts_with("Note: These photographs were not stored:"));
    EXPECT_TRUE(data::FileExists(Path({"import", "IMG_20230517_1.jpg"})));
    // Photograph 2 holds "bytes two", which is 9 bytes.
    EXPECT_EQ(result.handled, 9) << "only the stored one counts";
}

TEST_F(PhotoImportRunTest, ConfirmListsThePlannedCopiesAndCarriesOutTheTickedOnesOnly) {
    Photo("import/IMG_20230517_1.jpg", "one");
    Photo("import/IMG_20230517_2.jpg", "two");
    // Same name and same day in two sub-folders, so both photographs are planned for one target
    // and only the first row can have it.
    Photo("import/a/IMG_20230517_3.jpg", "three");
    Photo("import/b/IMG_20230517_3.jpg", "three again");
    untick = Path({"import", "IMG_20230517_2.jpg"});
    asker->Push(true);
    const PhotoRunResult result = Run(false, true);
    ASSERT_EQ(listed.size(), 4u);
    // The import folder's own photographs come before those of its sub-folders.
    const std::vector<std::string> from = {listed[0]->From, listed[1]->From, listed[2]->From,
                                           listed[3]->From};
    EXPECT_EQ(from[2], Path({"import", "a", "IMG_20230517_3.jpg"}));
    EXPECT_EQ(from[3], Path({"import", "b", "IMG_20230517_3.jpg"}));
    // Two rows stay undone: the unticked one, and the one from b, whose target the row from a has
    // taken by then. Its path is tested with both separators, as the platform decides which one it
    // has.
    for (const auto& row : listed)
        EXPECT_EQ(row->Done, row->From != untick && !row->From.ends_with("b/IMG_20230517_3.jpg") &&
                                 !row->From.ends_with("b\\IMG_20230517_3.jpg"))
            << row->From;
    EXPECT_EQ(result.stored, 2);
    EXPECT_TRUE(data::FileExists(Path({"import", "IMG_20230517_2.jpg"})));
    EXPECT_TRUE(data::FileExists(Path({"import", "b", "IMG_20230517_3.jpg"})));
    // The content is that of the photograph from a, so the later row didn't overwrite it.
    EXPECT_EQ(PhotoRunBytes(Path({"S", "Year2023", "2023-05-17", "IMG_20230517_3.jpg"})), "three");
}

}  // namespace
}  // namespace kestrel
