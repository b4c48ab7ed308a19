/*
 * Builds a small folder tree with two symbolic links in it and runs three walks over it: the
 * search, the duplicate gathering and the photograph selection. Each test starts from the same
 * three files and expects exactly three results, so a walk that followed a link would show up as a
 * repeated file or not end at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "kestrel/tools/core/DuplicateFinder.h"
#include "kestrel/tools/core/PhotoImport.h"
#include "kestrel/tools/core/PhotoPlanner.h"
#include "kestrel/tools/core/SearchWalk.h"

namespace kestrel {
namespace {

// A folder holding a link back to itself ("self -> .") and one to its sub-folder: every walk of
// the file tools finds each file once, as the files on disk are.
class LinkLoopWalks : public ::testing::Test {
  protected:
    void SetUp() override {
        temp_.MakeDirs("loop/sub");
        for (const char* name : {"loop/a.txt", "loop/b.txt", "loop/sub/c.txt"})
            temp_.Write(name, name);
        std::filesystem::create_directory_symlink(".", temp_.Fs("loop/self"));
        // Through this link c.txt has a second path, loop/again/c.txt, beside loop/sub/c.txt.
        std::filesystem::create_directory_symlink("sub", temp_.Fs("loop/again"));
        top_ = data::JoinPath(temp_.text, "loop");
    }
    // Repeats are kept, so a file found twice makes the comparison fail.
    static std::vector<std::string> Names(const std::vector<data::File*>& files) {
        std::vector<std::string> names;
        for (const data::File* file : files)
            names.push_back(file->ID.Str());
        std::sort(names.begin(), names.end());  // folders list in the disk's order
        return names;
    }

    data::testing_support::TempFolder temp_;
    data::DirTree tree_;
    std::string top_;
    std::atomic<bool> cancel_{false};
};

TEST_F(LinkLoopWalks, SearchListsEachFileOnce) {
    DirSearch search;
    search.Dir = top_;
    search.Check.DirID = search.Check.FileID = "*";
    search.Check.FileExt = "txt";
    EXPECT_EQ(Names(RunSearch(tree_, search)->files), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(LinkLoopWalks, DuplicateSearchGathersEachFileOnce) {
    const GatheredFiles gathered = GatherFiles(tree_, {top_}, true, cancel_);
    EXPECT_EQ(gathered.files.size(), 3u);
}

TEST_F(LinkLoopWalks, PhotographImportSelectsEachFileOnce) {
    data::Dir* import = tree_.GetByName(top_);
    ASSERT_NE(import, nullptr);
    // The default window, 2000 to 3000, takes in files written just now, and EXIF is not read.
    const PhotoSelection selection =
        SelectPhotographs(*import, DefaultSince(), DefaultUntil(), cancel_, false);
    EXPECT_EQ(Names(selection.photos), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace kestrel
