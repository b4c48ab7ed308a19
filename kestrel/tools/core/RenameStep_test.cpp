/*
 * Runs the rename step against a disk made of a set of paths, so that moves, copies and their
 * order can be checked without real files. The tests cover a normal run with an unticked row, a
 * target that is already taken, a stop request in the middle and a rename with a command. Each one
 * also checks whether the source folders may be tidied afterwards.
 */
#include "kestrel/tools/core/RenameStep.h"
#include "kestrel/tools/core/confirmed_rows_test.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using testing::ConfirmedRows;

// Files as a set of paths; moves and copies are recorded.
struct FakeDisk {
    std::set<std::string> files;
    std::vector<std::string> done;
    // Called after each move, but not after a copy; a test uses it to act in the middle of a run.
    std::function<void()> afterEach;

    // The callbacks hold a pointer to this disk, so it must outlive the operations and must not be
    // relocated while they are in use.
    RenameOperations Operations() {
        return {
            .move =
                [this](std::string_view from, std::string_view to) {
                    files.erase(std::string(from));
                    files.emplace(to);
                    done.push_back("move " + std::string(to));
                    if (afterEach) afterEach();
                    return data::Status{};
                },
            .copy =
                [this](std::string_view, std::string_view to) {
                    files.emplace(to);
                    done.push_back("copy " + std::string(to));
                    return data::Status{};
                },
            .exists = [this](std::string_view path) { return files.contains(std::string(path)); }};
    }
};

TEST(RenameStep, MovesCheckedRowsAndMayTidy) {
    FakeDisk disk{.files = {"/t/a/1.jpg", "/t/a/2.jpg", "/t/b/3.jpg"}};
    FileConfirmations rows = ConfirmedRows(
        {{"/t/a/1.jpg", "/t/x/1.jpg"}, {"/t/a/2.jpg", "/t/x/2.jpg"}, {"/t/b/3.jpg", "/t/3.jpg"}});
    // An unticked row must be left out everywhere: it is not moved, not marked Done and not
    // counted, so progress runs to 2 and not to 3.
    rows[1]->Confirmed = false;
    const std::atomic<bool> stop{false};
    std::vector<std::pair<int, int>> progress;
    const auto result = RunRenameStep(rows, DirRename{}, disk.Operations(), stop,
                                      [&](int n, int total) { progress.emplace_back(n, total); });
    EXPECT_EQ(disk.done, (std::vector<std::string>{"move /t/x/1.jpg", "move /t/3.jpg"}));
    EXPECT_EQ(result.sourceDirs, (std::vector<std::string>{"/t/a", "/t/b"}));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(rows[0]->Done && !rows[1]->Done && rows[2]->Done);
    EXPECT_TRUE(result.TidyAllowed(DirRename{}));
    DirRename copy;
    copy.ChangeTo.Copy = true;
    // The same result is asked again with a copying rename: the answer depends on the rename
    // passed in as well as on the outcome.
    EXPECT_FALSE(result.TidyAllowed(copy));
}

TEST(RenameStep, TargetThatAppearedAfterPlanningStopsTheStep) {
    // The set compares letter case exactly, so "/t/A.jpg" is absent and the first row can move.
    // "/t/B2.jpg" is present and differs from its source by more than case, so the second row must
    // fail.
    FakeDisk disk{.files = {"/t/a.jpg", "/t/b.jpg", "/t/B2.jpg"}};
    const FileConfirmations rows =
        ConfirmedRows({{"/t/a.jpg", "/t/A.jpg"}, {"/t/b.jpg", "/t/B2.jpg"}});
    const std::atomic<bool> stop{false};
    const auto result = RunRenameStep(rows, DirRename{}, disk.Operations(), stop);
    EXPECT_EQ(disk.done, std::vector<std::string>{"move /t/A.jpg"});
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failureNote,
              "Rename failed\r\n/t/b.jpg\r\n/t/B2.jpg\r\nthe file already exists");
    // A failure does not undo earlier rows: the first stays Done, and only the second remains
    // open.
    EXPECT_TRUE(rows[0]->Done);
    EXPECT_FALSE(rows[1]->Done);
    EXPECT_FALSE(result.TidyAllowed(DirRename{}));
}

TEST(RenameStep, StopRequestEndsBeforeTheNextFile) {
    FakeDisk disk;
    std::vector<std::pair<std::string, std::string>> moves;
    for (int i = 0; i < 2000; ++i) {
        const std::string from = "/t/s/" + std::to_string(i);
        disk.files.insert(from);
        moves.emplace_back(from, "/t/d/" + std::to_string(i));
    }
    const FileConfirmations rows = ConfirmedRows(moves);
    std::atomic<bool> stop{false};
    // The flag is raised during the fifth move. That move still completes and is marked Done, and
    // the check at the start of the sixth row ends the loop, so exactly 5 of the 2000 rows are
    // done.
    disk.afterEach = [&] {
        if (disk.done.size() == 5) stop = true;
    };
    const auto result = RunRenameStep(rows, DirRename{}, disk.Operations(), stop);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(disk.done.size(), 5u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r->Done; }), 5);
    EXPECT_FALSE(result.TidyAllowed(DirRename{}));
}

TEST(RenameStep, CommandWritesLinesAndMovesNothing) {
    FakeDisk disk{.files = {"/t/a.jpg"}};
    DirRename rename;
    rename.Search.Command = "ren @from@ @toIDE@;echo @nr@";
    // A command takes precedence over Copy, so the disk must stay untouched.
    rename.ChangeTo.Copy = true;
    const FileConfirmations rows = ConfirmedRows({{"/t/a.jpg", "/t/b c.jpg"}});
    const std::atomic<bool> stop{false};
    const auto result = RunRenameStep(rows, rename, disk.Operations(), stop);
    EXPECT_TRUE(disk.done.empty());
    // The one command gives two lines, split at the semicolon. The target name is quoted because
    // it holds a space, and the row number starts at 1.
    EXPECT_EQ(result.batchLines, (std::vector<std::string>{R"(ren /t/a.jpg "b c.jpg")", "echo 1"}));
    EXPECT_TRUE(rows[0]->Done);
    EXPECT_FALSE(result.TidyAllowed(rename));
}

}  // namespace
}  // namespace kestrel
