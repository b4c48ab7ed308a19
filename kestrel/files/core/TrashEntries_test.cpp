/*
 * Runs TrashAll and its question texts against real files in a temporary folder, with a scripted
 * asker in the user's place and a callback in the bin's. SetUp fills the folder, builds rules and
 * a tree over it and refreshes the top folder; BinTakes then sets which paths the bin accepts.
 * Trash makes the call and hands out the questions asked, so a test can compare them with the
 * outcome and with what is left on disk.
 */
#include "kestrel/files/core/TrashEntries.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/MirrorRules.h"

namespace kestrel {
namespace {

using TrashAnswers = std::vector<ScriptedAsker::Answer>;

// Three files and a folder; the recycle bin takes only the paths in `binTakes` (none: no bin).
class TrashAllTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            temp_.Write(name, name);
        temp_.MakeDirs("folder");
        temp_.Write("folder/d.txt", "d");
        rules_ = std::make_shared<MirrorRules>(FileData(), types_);
        tree_ = std::make_unique<data::DirTree>(rules_);
        top_ = tree_->GetByName(temp_.text);
        (void)top_->Refresh(0);
    }
    // Changes the current rules_, so it has to follow SetUp, which makes new ones. A refused path
    // fails before it is recorded; an accepted one goes into recycled_ and is really removed, so
    // the disk shows the result.
    void BinTakes(std::set<std::string> paths) {
        rules_->recycler = [this, paths](std::string_view path, bool) -> data::Status {
            if (!paths.contains(std::string(path)))
                return data::Fail("recycle ", path, ": no recycle bin on this drive");
            recycled_.emplace_back(path);
            return data::RemovePath(path);
        };
    }
    TrashEntry File(const char* id) { return {.file = top_->FindFile(id, "txt", false)}; }
    TrashEntry Folder() { return {.dir = tree_->GetByName(temp_ / "folder")}; }
    TrashOutcome Trash(const std::vector<TrashEntry>& entries, TrashAnswers answers,
                       std::vector<std::string>& asked) {
        auto asker = std::make_shared<ScriptedAsker>(std::move(answers));
        ScopedAsker scoped(asker);
        TrashOutcome outcome = TrashAll(*asker, entries);
        // The script must be used up exactly: an answer left over means that an expected question
        // never came.
        EXPECT_EQ(asker->Left(), 0u);
        EXPECT_EQ(asker->Unexpected(), 0);
        asked = asker->Asked();
        return outcome;
    }

    // Members are destroyed in reverse order, so the tree and the rules go before the types and
    // the folder they were built on.
    data::testing_support::TempFolder temp_;
    FileTypeRegistry types_;
    std::shared_ptr<MirrorRules> rules_;
    std::unique_ptr<data::DirTree> tree_;
    data::Dir* top_ = nullptr;
    std::vector<std::string> recycled_;
};

TEST_F(TrashAllTest, WhatTheBinTakesGoesThereUnasked) {
    BinTakes({temp_ / "a.txt", temp_ / "b.txt"});
    std::vector<std::string> asked;
    const TrashOutcome outcome = Trash({File("a"), File("b")}, {}, asked);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(outcome.removed, (std::vector<std::string>{temp_ / "a.txt", temp_ / "b.txt"}));
    EXPECT_EQ(recycled_.size(), 2u);
    EXPECT_FALSE(data::FileExists(temp_ / "a.txt"));
}

// Every entry the bin refuses is named in one question; Yes deletes them all for good, No keeps
// them all; the bin's own stay recycled either way.
TEST_F(TrashAllTest, WhatTheBinRefusesIsAskedAboutOnce) {
    struct Case {
        bool answer;
        bool cGone, folderGone;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, true, true}}) {
        // The round before has removed files, so each round writes them anew and starts with a
        // fresh tree. This also replaces rules_, which is why BinTakes comes after it.
        SetUp();
        BinTakes({temp_ / "a.txt"});
        std::vector<std::string> asked;
        const TrashOutcome outcome = Trash({File("a"), File("c"), Folder()}, {c.answer}, asked);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Confirm: The recycle bin cannot take 2 entries\n[" +
                                (temp_ / "c.txt") + "]\n[" + (temp_ / "folder") + "]\n(recycle " +
                                (temp_ / "c.txt") +
                                ": no recycle bin on this drive)\nDelete them for good");
        EXPECT_FALSE(data::FileExists(temp_ / "a.txt"));
        EXPECT_EQ(data::FileExists(temp_ / "c.txt"), !c.cGone);
        EXPECT_EQ(data::DirExists(temp_ / "folder"), !c.folderGone);
        // Yes removes a.txt, c.txt and the folder, which makes 3 and none kept. No leaves only the
        // recycled a.txt as removed and keeps the other 2.
        EXPECT_EQ(outcome.removed.size(), c.answer ? 3u : 1u);
        EXPECT_EQ(outcome.kept.size(), c.answer ? 0u : 2u);
        EXPECT_TRUE(outcome.failures.empty());
    }
}

// BinTakes is not called, so the rules keep the recycler they were made with, whose reason is "no
// recycle bin". A single path stands in the sentence itself instead of in a list.
TEST_F(TrashAllTest, WithoutAnyBinOneFileIsNamedAlone) {
    std::vector<std::string> asked;
    const TrashOutcome outcome = Trash({File("b")}, {true}, asked);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Confirm: The recycle bin cannot take [" +
                                        (temp_ / "b.txt") + "]\n(recycle " + (temp_ / "b.txt") +
                                        ": no recycle bin)\nDelete it for good"}));
    EXPECT_FALSE(data::FileExists(temp_ / "b.txt"));
    EXPECT_EQ(outcome.removed, (std::vector<std::string>{temp_ / "b.txt"}));
}

TEST_F(TrashAllTest, DeletingForGoodByTheSettingsAsksNothing) {
    rules_->permanentDelete = true;
    std::vector<std::string> asked;
    const TrashOutcome outcome = Trash({File("a"), File("b"), File("c")}, {}, asked);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(outcome.removed.size(), 3u);
}

// Of the 15 paths p0 to p14 the first 12 are listed, up to p11, and the other 3 are only counted.
TEST(TrashQuestions, OnePathIsNamedAndALongListIsCut) {
    EXPECT_EQ(DeleteDocumentsQuestion({"C:\\a.txt"}), "Delete document [C:\\a.txt]");
    EXPECT_EQ(DeleteDocumentsQuestion({"C:\\a.txt", "C:\\b.txt"}),
              "Delete 2 documents\n[C:\\a.txt]\n[C:\\b.txt]");
    std::vector<std::string> many;
    for (int i = 0; i < 15; ++i)
        many.push_back("p" + std::to_string(i));
    const std::string listed = ListedPaths(many);
    EXPECT_TRUE(listed.ends_with("\n[p11]\nand 3 more")) << listed;
    EXPECT_EQ(listed.find("[p12]"), std::string::npos);
}

}  // namespace
}  // namespace kestrel
