/*
 * Runs the whole select, plan and store sequence on real files in a temporary folder, with
 * "import" as the source and "S" as the storage. Each test lays out files with Photo, calls Run
 * once or twice and then checks both the decisions and what is left on disk. Run stores each
 * photograph before it plans the next, which the planner needs to find copies made in the same
 * run. Deleting old originals is a separate step that a test starts itself from the decisions.
 */
#include "kestrel/tools/core/PhotoPlanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/tools/core/PhotoImport.h"

namespace kestrel {
namespace {

// The mirror and the batch live as long as the test, so a second Run starts with what the first
// left in them. `stored` grows across runs too, with one entry for each store tried, and must be
// cleared to look at one run alone.
class PhotoPlannerTest : public ::testing::Test {
  protected:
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
    // The refresh brings in files that Photo wrote straight to disk, behind the mirror's back.
    data::Dir& Folder(const std::string& name) {
        data::Dir* dir = tree.MakeDirs(Path({name}));
        dir->Refresh(0);
        return *dir;
    }
    // One run as the import does it: each photograph's path and decision, in the mirror's order.
    std::vector<std::pair<std::string, PhotoDecision>> Run(bool keepOriginal, bool noDoubles) {
        std::atomic<bool> cancel{false};
        data::Dir& import = Folder("import");
        data::Dir& storage = Folder("S");
        const PhotoSelection selection =
            SelectPhotographs(import, DefaultSince(), DefaultUntil(), cancel, false);
        // A new planner for each run, so the gathered storage and the last identical folder never
        // carry over from an earlier one.
        PhotoPlanner planner(tree, storage, import.Title.Str(), noDoubles, false);
        std::vector<std::pair<std::string, PhotoDecision>> decisions;
        for (data::File* photo : selection.photos) {
            const PhotoDecision decision = planner.Plan(*photo);
            decisions.emplace_back(photo->Title.Str(), decision);
            // Stored before the next Plan call: a later photograph can only be matched with this
            // one when its file is already there.
            if (decision.store)
                stored.push_back(
                    StorePhotograph(tree, batch, photo->Title.View(), decision.target, keepOriginal)
                        .has_value());
        }
        // A store refused by StorePhotograph's own checks never reaches the batch, so this holds
        // even in the test where the store fails.
        EXPECT_TRUE(batch.Flush().empty());
        return decisions;
    }
    static std::vector<OldOriginal> OldOriginals(
        const std::vector<std::pair<std::string, PhotoDecision>>& decisions) {
        std::vector<OldOriginal> old;
        for (const auto& [photo, decision] : decisions)
            if (decision.oldOriginal) old.push_back({photo, decision.twin});
        return old;
    }
    // The decision on the photograph of that path.
    static PhotoDecision Of(const std::vector<std::pair<std::string, PhotoDecision>>& decisions,
                            const std::string& photo) {
        for (const auto& [path, decision] : decisions)
            if (path == photo) return decision;
        // Marks the test as failed but lets it go on with an empty decision.
        ADD_FAILURE() << "not planned: " << photo;
        return {};
    }

    // Declared first and so destroyed last, after the mirror and the batch that work on its files.
    data::testing_support::TempFolder temp;
    data::DirTree tree;
    std::vector<bool> stored;
    DocumentBatch batch;
};

TEST_F(PhotoPlannerTest, PhotographsGoToTheirDayFolderAndADatedFolderGivesDateAndSubject) {
    Photo("import/IMG_20230517_143000.jpg", "may");
    // The folder's date wins over the name's: the target is 2023-06-01 Holiday, not 2023-06-03.
    Photo("import/20230601_Holiday/IMG_20230603_1.jpg", "june");
    const auto decisions = Run(true, false);
    ASSERT_EQ(decisions.size(), 2u);
    const std::string may = Path({"S", "Year2023", "2023-05-17", "IMG_20230517_143000.jpg"});
    EXPECT_EQ(Of(decisions, Path({"import", "IMG_20230517_143000.jpg"})).target, may);
    EXPECT_EQ(Of(decisions, Path({"import", "20230601_Holiday", "IMG_20230603_1.jpg"})).target,
              Path({"S", "Year2023", "2023-06-01 Holiday", "IMG_20230603_1.jpg"}));
    EXPECT_EQ(stored, (std::vector<bool>{true, true}));
    EXPECT_TRUE(data::FileExists(may));
    // The run keeps originals, so the import file must still be there beside its copy.
    EXPECT_TRUE(data::FileExists(Path({"import", "IMG_20230517_143000.jpg"})));
}

TEST_F(PhotoPlannerTest, AKeepRunThenAMoveRunCopiesNothingAndOffersEveryOriginalComparedAgain) {
    // All three have 3000 bytes, so size alone can't tell them apart.
    Photo("import/IMG_20230517_1.jpg", std::string(3000, 'a'));
    Photo("import/IMG_20230517_2.jpg", std::string(3000, 'b'));
    Photo("import/IMG_20230517_3.jpg", std::string(3000, 'c'));
    (void)Run(true, false);
    ASSERT_EQ(stored, (std::vector<bool>{true, true, true}));
    // Leaves only the second run's stores to be seen below.
    stored.clear();
    const std::vector<std::string> photos = {Path({"import", "IMG_20230517_1.jpg"}),
                                             Path({"import", "IMG_20230517_2.jpg"}),
                                             Path({"import", "IMG_20230517_3.jpg"})};
    const auto decisions = Run(false, false);
    // Empty rather than filled with false: no store was even tried, since every target already
    // held the same bytes.
    EXPECT_TRUE(stored.empty());
    auto old = OldOriginals(decisions);
    ASSERT_EQ(old.size(), 3u);
    // Decisions come in the mirror's order, which need not be by name; sorting makes the order of
    // deletes known.
    std::sort(old.begin(), old.end(),
              [](const OldOriginal& a, const OldOriginal& b) { return a.path < b.path; });
    EXPECT_TRUE(OldOriginalsQuestion(photos).starts_with(
        "WARNING! Some files were already copied earlier.  Do you want to permanent delete these "
        "3 old originals?\n\n"));
    // The second stored copy changes in its middle between the plan and the delete.
    std::string changed(3000, 'b');
    // One byte at offset 1500 of 3000 changes and the size stays the same, so only a comparison of
    // the contents notices it.
    changed[1500] = 'x';
    temp.Write("S/Year2023/2023-05-17/IMG_20230517_2.jpg", changed);
    auto reader = NewDiskReader();
    const auto kept = DeleteOldOriginals(
        old, *reader, [](std::string_view path) { return data::RemovePath(path); });
    // The changed copy no longer vouches for its original, so that one is kept while the first and
    // third are deleted.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, photos[1]);
    EXPECT_FALSE(data::FileExists(photos[0]));
    EXPECT_TRUE(data::FileExists(photos[1]));
    EXPECT_FALSE(data::FileExists(photos[2]));
}

TEST_F(PhotoPlannerTest, ADifferentFileOfTheTargetNameKeepsThePhotographWhereItIs) {
    // Both contents are 9 bytes long, so it is the bytes and not the size that rule out a twin.
    Photo("import/IMG_20230517_1.jpg", "new bytes");
    Photo("S/Year2023/2023-05-17/IMG_20230517_1.jpg", "old bytes");
    const auto decisions = Run(false, false);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_FALSE(decisions[0].second.store);
    EXPECT_FALSE(decisions[0].second.oldOriginal);
    EXPECT_TRUE(data::FileExists(Path({"import", "IMG_20230517_1.jpg"})));
}

TEST_F(PhotoPlannerTest, NoDoublesFindsAnIdenticalCopyOutsideTheImportAndLooksThereFirstNext) {
    Photo("import/IMG_20230517_1.jpg", "first");
    Photo("import/IMG_20230517_2.jpg", "second");
    Photo("S/Elsewhere/IMG_20230517_1.jpg", "first");
    // The lower-case name must still match IMG_20230517_2, and the twin is reported with the
    // spelling found in the storage.
    Photo("S/Elsewhere/img_20230517_2.jpg", "second");
    // Neither target exists, so the first photograph planned is found by searching the storage and
    // the second by looking in the folder remembered from the first.
    const auto decisions = Run(false, true);
    ASSERT_EQ(decisions.size(), 2u);
    for (const auto& [photo, decision] : decisions) {
        EXPECT_FALSE(decision.store) << photo;
        EXPECT_TRUE(decision.oldOriginal) << photo;
        EXPECT_FALSE(decision.countsHandled) << photo;
    }
    EXPECT_EQ(Of(decisions, Path({"import", "IMG_20230517_1.jpg"})).twin,
              Path({"S", "Elsewhere", "IMG_20230517_1.jpg"}));
    EXPECT_EQ(Of(decisions, Path({"import", "IMG_20230517_2.jpg"})).twin,
              Path({"S", "Elsewhere", "img_20230517_2.jpg"}));
}

// The storage is gathered once a run: a photograph this run stored is still found as the double
// of a later one of the same name and bytes bound for another folder.
TEST_F(PhotoPlannerTest, NoDoublesFindsACopyThisRunStoredForALaterPhotograph) {
    const std::string bytes(5000, 'p');
    // Planned before the one in 20230601_Trip, because a folder's own files come before those of
    // its sub-folders.
    Photo("import/IMG_20230517_1.jpg", bytes);
    Photo("import/20230601_Trip/IMG_20230517_1.jpg", bytes);
    // Same name and size but other bytes: it is in the gathered list from the start and has to be
    // passed over for the copy added during the run.
    Photo("S/Year2022/2022-01-01/IMG_20230517_1.jpg", std::string(5000, 'q'));
    const auto decisions = Run(true, true);
    ASSERT_EQ(decisions.size(), 2u);
    const std::string first = Path({"S", "Year2023", "2023-05-17", "IMG_20230517_1.jpg"});
    // One entry only: the second photograph was never handed to StorePhotograph.
    EXPECT_EQ(stored, std::vector<bool>{true});
    const PhotoDecision later =
        Of(decisions, Path({"import", "20230601_Trip", "IMG_20230517_1.jpg"}));
    EXPECT_FALSE(later.store);
    EXPECT_TRUE(later.oldOriginal);
    EXPECT_EQ(later.twin, first);
    // Folders are made by a store and not by planning, so the later photograph leaves no empty day
    // folder behind.
    EXPECT_FALSE(data::DirExists(Path({"S", "Year2023", "2023-06-01 Trip"})));
}

TEST_F(PhotoPlannerTest, AStoreWhoseTargetPathIsAFolderFailsAndLeavesThePhotograph) {
    Photo("import/IMG_20230517_1.jpg", "bytes");
    std::filesystem::create_directories(temp.Fs("S/Year2023/2023-05-17/IMG_20230517_1.jpg"));
    const auto decisions = Run(false, false);
    ASSERT_EQ(decisions.size(), 1u);
    // Planning tests the target for a file only, so a folder of that name still gives a decision
    // to store; the refusal comes from StorePhotograph.
    EXPECT_TRUE(decisions[0].second.store);
    EXPECT_EQ(stored, std::vector<bool>{false});
    EXPECT_TRUE(data::FileExists(Path({"import", "IMG_20230517_1.jpg"})));
}

}  // namespace
}  // namespace kestrel
