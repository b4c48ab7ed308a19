/*
 * Checks on real files in temporary folders that a delete never takes the last copy, and on plain
 * strings that its question stays within 40 lines. The first tests call KeepReason directly, with
 * a disk reader or with one that cannot settle identity. The TwinDeletes tests run the whole path
 * instead: rows become a list of deletes, the list is carried out, and then the disk, the kept
 * files and the Done flags are examined.
 */
#include "kestrel/tools/core/TwinCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/tools/core/unsure_reader_test.h"

namespace kestrel {
namespace {

TEST(TwinCheck, FileStaysUnlessItsTwinStillMatches) {
    const data::testing_support::TempFolder temp;
    temp.Write("a.jpg", "same bytes");
    temp.Write("b.jpg", "same bytes");
    // Ten bytes like the others and different in the last one, so comparing sizes would not tell
    // them apart.
    temp.Write("c.jpg", "same bytez");
    std::filesystem::create_hard_link(temp.Fs("a.jpg"), temp.Fs("link.jpg"));
    auto reader = NewDiskReader();
    EXPECT_FALSE(KeepReason(temp / "a.jpg", temp / "b.jpg", true, *reader));
    EXPECT_TRUE(KeepReason(temp / "a.jpg", temp / "c.jpg", true, *reader));
    // With the content compare off, the pair that was just refused passes: existence and a
    // separate identity are enough.
    EXPECT_FALSE(KeepReason(temp / "a.jpg", temp / "c.jpg", false, *reader));
    EXPECT_TRUE(KeepReason(temp / "a.jpg", temp / "gone.jpg", false, *reader));
    // The link's bytes match, so it is the identity check that must refuse here.
    EXPECT_TRUE(KeepReason(temp / "a.jpg", temp / "link.jpg", true, *reader));
    EXPECT_TRUE(KeepReason(temp / "a.jpg", temp / "a.jpg", false, *reader));
}

// A twin that could not be told from the file itself counted as another file, and the file went.
TEST(TwinCheck, AFileThatMayBeItsTwinStays) {
    const data::testing_support::TempFolder temp;
    temp.Write("a.jpg", "same bytes");
    temp.Write("b.jpg", "same bytes");
    testing::UnsureReader reader(temp / "b.jpg");
    // The same reason is expected both ways, since the identity error returns before
    // compareContent is looked at.
    for (const bool compareContent : {true, false}) {
        const auto reason = KeepReason(temp / "a.jpg", temp / "b.jpg", compareContent, reader);
        ASSERT_TRUE(reason) << compareContent;
        EXPECT_EQ(*reason, "it may be the other file itself: identity of " + (temp / "b.jpg") +
                               ": unsteady");
    }
}

TEST(TwinCheck, DeleteQuestionIsCutToFortyLines) {
    std::vector<std::string> paths(45, "p");
    const std::string question = DeleteQuestion("WARNING! delete of 45 duplicates", paths);
    // The blank line is made with bare newlines, while the paths are joined with CR LF.
    EXPECT_TRUE(question.starts_with("WARNING! delete of 45 duplicates\n\np\r\n"));
    EXPECT_TRUE(question.ends_with("p\r\n..."));
}

// The paths alone were cut to 40 lines, so the question ran to 42.
TEST(TwinCheck, TheWholeDeleteQuestionKeepsFortyLinesWithThirtySevenPaths) {
    const struct {
        std::size_t paths, lines, shownPaths;
    } rows[] = {{45, 40, 37}, {39, 40, 37}, {38, 40, 38}, {2, 4, 2}};
    // The first line and the blank one take two lines, leaving 38. So 38 paths fit whole (2 + 38 =
    // 40), while 39 are cut to 37 and "..." (2 + 37 + 1 = 40).
    for (const auto& row : rows) {
        const std::vector<std::string> paths(row.paths, "C:\\p.txt");
        // The question mixes both line endings, so the exact match on the path below also needs
        // SplitLines to leave no CR behind.
        const data::Strings lines = data::SplitLines(DeleteQuestion("first", paths));
        EXPECT_EQ(lines.size(), row.lines) << row.paths;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "C:\\p.txt"),
                  static_cast<std::ptrdiff_t>(row.shownPaths))
            << row.paths;
        EXPECT_EQ(lines[1], "");
    }
}

class TwinDeletes : public ::testing::Test {
  protected:
    void SetUp() override {
        temp_.MakeDirs("A");
        for (const char* name : {"A/1.txt", "B1.txt", "A.txt", "B2.txt"})
            temp_.Write(name, "same");
        rows_ = {Row("A/1.txt", "B1.txt"), Row("A.txt", "B2.txt")};
    }
    // Joins the path level by level, so its separators come from JoinPath and not from the slash
    // in the literal.
    std::shared_ptr<FileConfirmation> Row(const char* from, const char* to) {
        const auto path = [&](const char* relative) {
            std::string joined = temp_.text;
            for (const std::string& level : data::PathLevels(relative))
                joined = data::JoinPath(joined, level);
            return joined;
        };
        return std::make_shared<FileConfirmation>(
            FileConfirmation{.From = path(from), .To = path(to), .Confirmed = true});
    }
    // Really removes files, with the content compare on, and returns those that stayed.
    std::vector<KeptFile> Delete(const std::vector<TwinDelete>& deletes) {
        return CarryOutDeletes(rows_, deletes, true, *reader_,
                               [](std::string_view path) { return data::RemovePath(path); });
    }

    data::testing_support::TempFolder temp_;
    FileConfirmations rows_;
    std::unique_ptr<DuplicateReader> reader_ = NewDiskReader();
};

TEST_F(TwinDeletes, DuplicateThenOriginalOfOneRowRemovesTheDuplicateOnly) {
    EXPECT_TRUE(Delete(SelectedDeletes(rows_, {0}, false)).empty());
    EXPECT_TRUE(rows_[0]->Done);
    // The finished row yields no delete, so the original is not even offered.
    EXPECT_TRUE(SelectedDeletes(rows_, {0}, true).empty());
    rows_[0]->Done = false;  // even a row not marked done keeps the last copy
    // B1.txt is gone by now, so KeepReason stops at the existence check and A/1.txt stays.
    const auto kept = Delete(SelectedDeletes(rows_, {0}, true));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(data::FileExists(data::JoinPath(temp_.text, "A", "1.txt")));
    EXPECT_FALSE(data::FileExists(temp_ / "B1.txt"));
}

TEST_F(TwinDeletes, ByDirectoryTakesTrueSubPathsOnly) {
    // The prefix ends in a separator; without it, A.txt would count as lying under A and two
    // deletes would come back.
    const auto deletes = DeletesUnder(rows_, (temp_ / "A") + data::PathSeparator(temp_.text));
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_TRUE(Delete(deletes).empty());
    EXPECT_FALSE(data::FileExists(data::JoinPath(temp_.text, "A", "1.txt")));
    EXPECT_TRUE(data::FileExists(temp_ / "A.txt"));
}

TEST_F(TwinDeletes, TwinChangedMeanwhileKeepsTheFile) {
    // Same length as "same" but one letter off, written after the rows were made, so the full
    // compare has to notice it.
    temp_.Write("B2.txt", "sane");
    const auto kept = Delete(SelectedDeletes(rows_, {1}, true));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, temp_ / "A.txt");
    // A kept file leaves its row open, so it can still be selected later.
    EXPECT_FALSE(rows_[1]->Done);
}

}  // namespace
}  // namespace kestrel
