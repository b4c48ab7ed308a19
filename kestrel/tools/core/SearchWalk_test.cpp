/*
 * Runs file searches over a small folder tree written to a temporary folder and checks which files
 * come back. The fixture writes the tree; Found turns a SearchCheck into a search, runs it and
 * returns the sorted names, while the run itself stays in run_ for tests that look at its top
 * folder or end time. The mirror tree_ lives through a whole test, so a second search in one test
 * walks over folders already known. Outside the fixture stand a test of a new search's defaults
 * and a disabled timing run on a large generated tree.
 */
#include "kestrel/tools/core/SearchWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/files/core/DirTotal.h"
#include "kestrel/tools/core/RenamePlan.h"

namespace kestrel {
namespace {

using data::testing_support::TempFolder;

class SearchWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        // One file in the top folder, one a level down, and two deeper ones. The folder name 2019
        // occurs at two depths, which lets the pattern tests tell a match on a folder's name from
        // a match on its path.
        for (const char* file : {"x.jpg", "2019/a.jpg", "2019/sub/b.jpg", "old/2019/c.jpg"}) {
            temp_.MakeDirs(data::SplitPath(file).Folder);
            temp_.Write(file);
        }
    }
    // An empty `dir` means the temporary folder. The names come back sorted, so expected lists are
    // written in alphabetical order and say nothing about the walk order. The run replaces the one
    // in run_; a test that needs the earlier run has to copy the pointer first.
    std::vector<std::string> Found(const SearchCheck& check, std::string_view dir = {}) {
        DirSearch search;
        search.Dir = dir.empty() ? temp_.text : std::string(dir);
        search.Check = check;
        run_ = RunSearch(tree_, search);
        std::vector<std::string> names;
        for (const data::File* file : run_->files)
            names.push_back(file->ID.Str());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder temp_;
    data::DirTree tree_;
    std::shared_ptr<SearchRun> run_;
};

TEST_F(SearchWalk, SubFolderPatterns) {
    struct Case {
        std::string dirID;
        std::vector<std::string> found;
    };
    // x is in every row because the top folder's files are tested whatever DirID says. "2019"
    // matches the folder of that name at either depth, giving a and c but not b in 2019/sub;
    // "*2019*" takes in b too. "old" adds nothing, as that folder holds no file of its own. The
    // last row finds c but not a, so a pattern with a separator is matched against the path below
    // the top folder.
    const std::vector<Case> cases = {
        {"2019", {"a", "c", "x"}},
        {"*2019*", {"a", "b", "c", "x"}},
        {"*", {"a", "b", "c", "x"}},
        {"old", {"x"}},
        {data::JoinPath(std::string("old") + data::PathSeparator(temp_.text), "2019"), {"c", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found({.DirID = c.dirID, .FileID = "*", .FileExt = "jpg"}), c.found) << c.dirID;
}

TEST_F(SearchWalk, EmptyDirIDReadsNoSubFolder) {
    EXPECT_EQ(Found({.DirID = "", .FileID = "", .FileExt = ""}), std::vector<std::string>{"x"});
    // Reading the top folder creates the node for 2019, so it can be found here, but its own
    // content must still be unread.
    data::Dir* sub = run_->top->FindDir("2019");
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->Listed());
    EXPECT_FALSE(run_->ran.IsZero());
}

TEST_F(SearchWalk, ExtensionIgnoresCaseAndNameMustMatch) {
    temp_.Write("d.JPG");
    temp_.Write("e.png");
    EXPECT_EQ(Found({.DirID = "", .FileID = "", .FileExt = "JPG"}),
              (std::vector<std::string>{"d", "x"}));
    // The question mark is no wildcard for one character: x, d and e all have one-letter names and
    // none is found.
    EXPECT_EQ(Found({.DirID = "", .FileID = "?", .FileExt = ""}), std::vector<std::string>{});
    EXPECT_EQ(Found({.DirID = "", .FileID = "e", .FileExt = ""}), std::vector<std::string>{"e"});
}

TEST_F(SearchWalk, BothDateBoundsAreInclusive) {
    const data::Time noon = data::Time::Date(2020, 3, 1, 12, 0, 0);
    ASSERT_TRUE(data::SetPathModified(temp_ / "x.jpg", noon));
    temp_.Write("y.jpg");
    // One second after x.jpg, the smallest step these cases need to tell an inclusive bound from
    // its neighbour.
    ASSERT_TRUE(data::SetPathModified(temp_ / "y.jpg", data::Time::Date(2020, 3, 1, 12, 0, 1)));
    struct Case {
        data::Time after, before;
        std::vector<std::string> found;
    };
    // A default Time leaves that side open. With both bounds at noon x still passes, which holds
    // only if neither comparison is strict. In the last row the bound is midnight, twelve hours
    // before x was changed, so nothing is found.
    const std::vector<Case> cases = {
        {noon, noon, {"x"}},
        {noon, {}, {"x", "y"}},
        {{}, noon, {"x"}},
        {data::Time::Date(2020, 3, 1, 12, 0, 1), {}, {"y"}},
        // A date picked for the upper bound stands for the start of its day.
        {{}, data::Time::Date(2020, 3, 1), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Found({.DirID = "",
                         .FileID = "",
                         .FileExt = "",
                         .FileAfter = c.after,
                         .FileBefore = c.before}),
                  c.found);
    }
}

TEST_F(SearchWalk, GoneTopFolderWalksItsNearestExistingFolder) {
    EXPECT_EQ(Found({.DirID = "", .FileID = "", .FileExt = ""},
                    data::JoinPath(temp_.text, "gone", "deeper")),
              std::vector<std::string>{"x"});
    ASSERT_NE(run_->top, nullptr);
    EXPECT_EQ(run_->top->Title.Str(), temp_.text);
}

TEST_F(SearchWalk, EachRunKeepsItsOwnState) {
    Found({.DirID = "*", .FileID = "", .FileExt = ""});
    // Holding the pointer keeps the first run alive when Found puts the second one into run_. The
    // first must still count 4 files after the second found 1.
    const std::shared_ptr<SearchRun> first = run_;
    Found({.DirID = "", .FileID = "", .FileExt = ""});
    EXPECT_EQ(first->files.size(), 4u);
    EXPECT_EQ(run_->files.size(), 1u);
}

TEST(SearchDefaults, NewSearchForAFolder) {
    const auto top = data::Dir::NewTop("Photos", "C:\\Photos");
    const DirSearch search = NewDirSearch(*top);
    EXPECT_EQ(search.Description, "Search in Photos");
    EXPECT_EQ(search.Dir, "C:\\Photos");
    // The three patterns are joined so that one comparison covers them: a "*" from each gives
    // "***".
    EXPECT_EQ(search.Check.DirID + search.Check.FileID + search.Check.FileExt, "***");
    EXPECT_TRUE(search.Check.FileAfter.IsZero());
    EXPECT_TRUE(search.Command.empty());
    EXPECT_EQ(AllFilesSearch(*top).Description, "all files");
}

// The walks' figures where Google Benchmark does not run (under Wine), on 100,000 files in 1,000
// folders: run with --gtest_also_run_disabled_tests.
TEST(SearchWalkFigures, DISABLED_BenchWalksAndPlanningOfAHundredThousandFiles) {
    const TempFolder temp;
    data::testing_support::MakeGeneratedTree(temp);
    // Returns the elapsed time as a double, so fractions of a millisecond survive for the short
    // planning step.
    const auto milliseconds = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    DirSearch search;
    search.Dir = temp.text;
    search.Check = {.DirID = "*", .FileID = "", .FileExt = "TXT"};
    data::DirTree tree;
    std::shared_ptr<SearchRun> run;
    // The first run starts with an empty mirror and the second meets the nodes the first one made.
    // Both read the folders from the disk, so the difference lies in building nodes against
    // updating them.
    const double intoNew = milliseconds([&] { run = RunSearch(tree, search); });
    const double overKnown = milliseconds([&] { run = RunSearch(tree, search); });
    ASSERT_EQ(run->files.size(), 100000u);
    const double diskUsage = milliseconds([&] { EXPECT_EQ(Total(*run->top, 0).Files, 100000); });
    // Cuts the found files to the 10,000 that the planning figure is about; the walk and disk
    // usage figures are already taken on the full number.
    run->files.resize(10000);
    DirRename rename;
    rename.Search.Check = {.DirID = "*", .FileID = "file*", .FileExt = "*"};
    rename.ChangeTo = {.DirID = "*", .FileID = "photo_*", .FileExt = "*", .Digits = 3};
    const double planning = milliseconds(
        [&] { EXPECT_EQ(PlanRenames(rename, run->top->Title.Str(), run->files).size(), 10000u); });
    std::printf(
        "walk into a new mirror %.0f ms, over the known mirror %.0f ms; disk usage over "
        "the known mirror %.0f ms; planning 10,000 renames %.1f ms\n",
        intoNew, overKnown, diskUsage, planning);
}

}  // namespace
}  // namespace kestrel
