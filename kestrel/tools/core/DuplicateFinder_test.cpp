/*
 * Runs the duplicate search on small trees in temporary folders and compares the returned pairs
 * with the expected ones. The fixture's Find takes the usual path: it gathers the folders, checks
 * the groups through a reader and turns the rows into names relative to the temporary folder. It
 * leaves the gathered files and the result behind, for checks on counts, missing folders and
 * unreadable files. Special readers replace the disk where a read must fail or an identity must
 * stay untold. Sorting and swapping are tested on rows made by hand.
 */
#include "kestrel/tools/core/DuplicateFinder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "kestrel/tools/core/duplicate_tree_test.h"
#include "kestrel/tools/core/unsure_reader_test.h"

namespace kestrel {
namespace {

using data::testing_support::TempFolder;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The disk, except that one path fails every read that reaches past a number of bytes.
class FailingReader final : public DuplicateReader {
  public:
    FailingReader(std::string path, std::int64_t limit) : path_(std::move(path)), limit_(limit) {}
    data::Result<std::string> Read(std::string_view path, std::int64_t offset,
                                   std::int64_t size) override {
        // The end of the read decides. With a limit of 4,096 the head sample (0 + 4,096) still
        // passes and a read reaching further fails; with a limit of 0 even the first byte can't be
        // read. The path is compared as text, so it must be spelled as the gathering spells it.
        if (path == path_ && offset + size > limit_) return data::Fail("read ", path);
        return disk_->Read(path, offset, size);
    }
    data::Result<bool> SameFile(std::string_view a, std::string_view b) override {
        return disk_->SameFile(a, b);
    }

  private:
    std::unique_ptr<DuplicateReader> disk_ = NewDiskReader();
    std::string path_;
    std::int64_t limit_;
};

// The leading :: is needed: inside kestrel, plain `testing` names kestrel::testing, where the test
// helpers live, and not Google Test's namespace.
class DuplicateFinder : public ::testing::Test {
  protected:
    // Each call replaces gathered_ and result_, so they describe the last search only. An empty
    // `dirs` stands for the whole temporary folder.
    Pairs Find(std::vector<std::string> dirs, DuplicateOptions options, bool recursive = true,
               DuplicateReader* reader = nullptr) {
        if (dirs.empty()) dirs = {temp_.text};
        const std::atomic<bool> cancel{false};
        gathered_ = GatherFiles(tree_, dirs, recursive, cancel);
        auto disk = NewDiskReader();
        // FindDuplicates returns only after every started check has ended, so the reader and the
        // cancel flag may be locals of this call.
        result_ = FindDuplicates(gathered_.files, options, reader ? *reader : *disk, cancel, 2);
        Pairs pairs;
        for (const auto& row : result_.pairs)
            pairs.emplace_back(Name(row->From), Name(row->To));
        return pairs;
    }
    std::string Name(const std::string& path) const {
        // The generic form has forward slashes, so the expected pairs are written the same way for
        // every platform.
        return std::filesystem::relative(path, temp_.text).generic_string();
    }
    static std::string Bytes(std::size_t size, char fill) { return std::string(size, fill); }

    TempFolder temp_;
    data::DirTree tree_;
    GatheredFiles gathered_;
    DuplicateResult result_;
};

const DuplicateOptions kContent{.byName = false, .byContent = true};

// Three equal files give two rows, both with the first gathered as original, and no row for B with
// C. D and E hold five bytes each, so they share a size group and are told apart by content alone.
TEST_F(DuplicateFinder, IdenticalFilesPairWithTheFirstGathered) {
    temp_.MakeDirs("1");
    temp_.MakeDirs("2");
    temp_.Write("1/A.txt", "same");
    temp_.Write("1/D.txt", "other");
    temp_.Write("2/B.txt", "same");
    temp_.Write("2/C.txt", "same");
    temp_.Write("2/E.txt", "third");
    EXPECT_EQ(Find({temp_ / "1", temp_ / "2"}, kContent),
              (Pairs{{"1/A.txt", "2/B.txt"}, {"1/A.txt", "2/C.txt"}}));
    EXPECT_EQ(gathered_.dirs, 2);
    EXPECT_EQ(gathered_.files.size(), 5u);
}

TEST_F(DuplicateFinder, ContentSearchNeverPairsEmptyFilesButNameSearchDoes) {
    temp_.MakeDirs("sub");
    temp_.Write("e.txt", "");
    temp_.Write("sub/e.txt", "");
    EXPECT_EQ(Find({}, kContent), Pairs{});
    // With names on, the two empty files pair although content is compared as well; the rule
    // against empty files belongs to the search by content alone.
    EXPECT_EQ(Find({}, {.byName = true, .byContent = true}), (Pairs{{"e.txt", "sub/e.txt"}}));
}

TEST_F(DuplicateFinder, NameSearchPairsByNameAlone) {
    temp_.MakeDirs("sub");
    temp_.Write("a.txt", "1");
    temp_.Write("sub/a.txt", "2");
    temp_.Write("sub/b.txt", "1");
    EXPECT_EQ(Find({}, {.byName = true}), (Pairs{{"a.txt", "sub/a.txt"}}));
}

TEST_F(DuplicateFinder, FolderListedTwiceGivesNoSelfPair) {
    temp_.Write("a.txt", "1");
    EXPECT_EQ(Find({temp_.text, temp_.text}, kContent), Pairs{});
    // The file is gathered once for each listing, so it is the check of the pair, not the
    // gathering, that must drop it.
    EXPECT_EQ(gathered_.files.size(), 2u);
}

TEST_F(DuplicateFinder, EveryByteCountsAndSizesAroundTheSamples) {
    struct Case {
        std::size_t size, from, to;  // the second file differs in [from, to)
        bool pair;
    };
    // The sizes place the difference in each stage in turn. At 100,000 bytes the tail sample
    // starts at 34,464, so a change in 10,000 to 30,000 lies outside both samples. Byte 4,095 is
    // the last of the head sample, and byte 4,096 of a 4,097-byte file is the first one behind it.
    // In the files of over 3 MiB a single byte differs deep in the middle, where only the
    // comparison in blocks can find it.
    const std::vector<Case> cases = {
        {100000, 10000, 30000, false},  // the middle only
        {100000, 0, 0, true},
        {4096, 4095, 4096, false},
        {4097, 4096, 4097, false},
        {3 * 1048576 + 70000, 2 * 1048576 + 5, 2 * 1048576 + 6, false},
        {3 * 1048576 + 70000, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so files of an earlier case can't join its groups.
        const TempFolder local;
        std::string second = Bytes(c.size, 'a');
        // With `from` equal to `to` nothing is changed and the files stay identical, which are the
        // cases that must pair.
        for (std::size_t k = c.from; k < c.to; ++k)
            second[k] = 'b';
        local.Write("x.bin", Bytes(c.size, 'a'));
        local.Write("y.bin", second);
        const std::atomic<bool> cancel{false};
        const auto gathered = GatherFiles(tree_, {local.text}, false, cancel);
        auto disk = NewDiskReader();
        const auto result = FindDuplicates(gathered.files, kContent, *disk, cancel, 1);
        EXPECT_EQ(result.pairs.size(), c.pair ? 1u : 0u) << c.size << " " << c.from;
    }
}

TEST_F(DuplicateFinder, FileWhoseReadFailsLeavesItsGroup) {
    temp_.MakeDirs("sub");
    for (const char* name : {"a.bin", "sub/b.bin", "sub/c.bin"})
        temp_.Write(name, Bytes(100000, 'z'));
    // The head of a.bin can be read and the next read fails, so the file drops out after it has
    // already passed the first samples. The other two must still pair, with sub/b.bin moving up as
    // original, and a.bin is named once as unreadable.
    FailingReader reader(temp_ / "a.bin", 4096);
    EXPECT_EQ(Find({}, kContent, true, &reader), (Pairs{{"sub/b.bin", "sub/c.bin"}}));
    EXPECT_EQ(result_.unreadable, std::vector<std::string>{temp_ / "a.bin"});
    // Here the file fails on its head, and it is a later member of the group rather than the
    // first.
    FailingReader failsAtOnce(data::JoinPath(temp_.text, "sub", "b.bin"), 0);
    EXPECT_EQ(Find({}, kContent, true, &failsAtOnce), (Pairs{{"a.bin", "sub/c.bin"}}));
}

TEST_F(DuplicateFinder, TwoPathsOfOneFileNeverPair) {
    temp_.Write("a.txt", "content");
    std::filesystem::create_hard_link(temp_.Fs("a.txt"), temp_.Fs("hard.txt"));
    EXPECT_EQ(Find({}, kContent), Pairs{});
    EXPECT_EQ(Find({}, {.byName = true}), Pairs{});
    EXPECT_EQ(gathered_.files.size(), 2u);
}

// A pair whose identity could not be told was offered as two files: were they one, deleting the
// "duplicate" would delete the only copy.
TEST_F(DuplicateFinder, APairThatMayBeOneFileIsNeverOffered) {
    for (const char* folder : {"1", "2", "3"}) {
        temp_.MakeDirs(folder);
        temp_.Write(std::string(folder) + "/a.txt", "content");
    }
    const std::vector<std::string> folders = {temp_ / "1", temp_ / "2", temp_ / "3"};
    // The doubtful file is the middle one: it must be left out as a duplicate of 1/a.txt without
    // costing the pair of the first and third files.
    testing::UnsureReader unsure(data::JoinPath(temp_.text, "2", "a.txt"));
    for (const DuplicateOptions options : {kContent, DuplicateOptions{.byName = true}})
        EXPECT_EQ(Find(folders, options, true, &unsure), (Pairs{{"1/a.txt", "3/a.txt"}}));
    // Now the doubt is about the first file, which would otherwise be the original; the next one
    // takes its place.
    testing::UnsureReader unsureOfTheFirst(data::JoinPath(temp_.text, "1", "a.txt"));
    EXPECT_EQ(Find(folders, kContent, true, &unsureOfTheFirst), (Pairs{{"2/a.txt", "3/a.txt"}}));
}

TEST_F(DuplicateFinder, MissingFolderIsNamedAndItsParentNotSearched) {
    temp_.Write("a.txt", "1");
    temp_.Write("b.txt", "1");
    // The parent holds two equal files, so a search that fell back to it would return a pair here.
    EXPECT_EQ(Find({temp_ / "Gone"}, kContent), Pairs{});
    EXPECT_EQ(gathered_.missing, std::vector<std::string>{temp_ / "Gone"});
    EXPECT_TRUE(gathered_.files.empty());
    // The same two files give no pair when neither option is set.
    EXPECT_EQ(Find({temp_.text}, DuplicateOptions{}), Pairs{});
}

// Only the two paths are set; the other fields keep their defaults, as sorting and swapping are
// checked by paths alone.
FileConfirmations UnconfirmedRows(const Pairs& pairs) {
    FileConfirmations rows;
    for (const auto& [from, to] : pairs)
        rows.push_back(
            std::make_shared<FileConfirmation>(FileConfirmation{.From = from, .To = to}));
    return rows;
}

Pairs Texts(const FileConfirmations& rows) {
    Pairs pairs;
    for (const auto& row : rows)
        pairs.emplace_back(row->From, row->To);
    return pairs;
}

TEST(DuplicatePairs, SortByOriginalThenDuplicateInNaturalOrder) {
    // Ignoring case puts "a" before "B2", and natural order puts "B2" before "b10" because 2 is
    // less than 10; plain text order would get both wrong.
    FileConfirmations rows = UnconfirmedRows({{"b10", "z"}, {"B2", "y"}, {"a", "c"}, {"a", "B"}});
    SortPairs(rows);
    EXPECT_EQ(Texts(rows), (Pairs{{"a", "B"}, {"a", "c"}, {"B2", "y"}, {"b10", "z"}}));
}

TEST(DuplicatePairs, SwapDirSideRegroups) {
    struct Case {
        bool holdsOriginals;
        Pairs expected;
    };
    const Pairs start = {
        {R"(C:\A\1)", R"(C:\B\1)"}, {R"(C:\A\1)", R"(C:\C\1)"}, {R"(C:\B\2)", R"(C:\A.txt)"}};
    const std::vector<Case> cases = {
        {true,
         {{R"(C:\B\1)", R"(C:\A\1)"}, {R"(C:\B\1)", R"(C:\C\1)"}, {R"(C:\B\2)", R"(C:\A.txt)"}}},
        {false,
         {{R"(C:\A\1)", R"(C:\B\1)"}, {R"(C:\A\1)", R"(C:\C\1)"}, {R"(C:\A.txt)", R"(C:\B\2)"}}},
    };
    for (const Case& c : cases) {
        FileConfirmations rows = UnconfirmedRows(start);
        SwapDirSide(rows, R"(C:\B\)", c.holdsOriginals);
        EXPECT_EQ(Texts(rows), c.expected) << c.holdsOriginals;
    }
}

// The content search's figure where Google Benchmark does not run (under Wine), on the oracle's
// tree of 20,000 files: run with --gtest_also_run_disabled_tests.
TEST(DuplicateFigures, DISABLED_BenchContentSearchOfTwentyThousandFiles) {
    const TempFolder temp;
    testing::DuplicateTreeMaker(temp, {}).Make();
    data::DirTree tree;
    const std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    const auto gathered = GatherFiles(tree, {temp.text}, true, cancel);
    auto reader = NewDiskReader();
    const auto result = FindDuplicates(gathered.files, {.byContent = true}, *reader, cancel);
    // The time covers gathering and searching, but neither the making of the tree before it nor
    // the checks and printing after it.
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(gathered.files.size(), 20000u);
    std::printf("%zu files gathered and searched by content in %.0f ms: %zu pairs\n",
                gathered.files.size(), took.count(), result.pairs.size());
}

}  // namespace
}  // namespace kestrel
