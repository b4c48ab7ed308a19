/*
 * Checks the name rules with fixed inputs, and the dialogue for a new name with a ScriptedAsker
 * that plays prepared answers and records what it was asked. No file is touched, since the
 * functions tested here work on text alone.
 */
#include "kestrel/files/core/FileNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

TEST(FileNames, VideoExtensions) {
    EXPECT_TRUE(IsVideoFile("mp4", false, false));
    EXPECT_FALSE(IsVideoFile("MP4", false, false));
    EXPECT_FALSE(IsVideoFile("gif", false, false));
    EXPECT_TRUE(IsVideoFile("gif", true, false));
    EXPECT_TRUE(IsVideoFile("png", false, true));
    EXPECT_FALSE(IsVideoFile("txt", true, true));
}

TEST(FileNames, DateAndSubjectOfDatedFolders) {
    using Pair = std::pair<std::string, std::string>;
    // "Photos" has no separator and is passed over; the next level gives date and subject.
    EXPECT_EQ(DirDateAndSubject("C:\\Photos\\20240301_Trip\\a.jpg"), (Pair{"2024-03-01", "Trip"}));
    EXPECT_EQ(DirDateAndSubject("C:\\Photos\\2024-03-01 Trip to sea\\a.jpg"),
              (Pair{"2024-03-01", "Trip to sea"}));
    EXPECT_EQ(DirDateAndSubject("C:\\Photos\\Misc\\a.jpg"), (Pair{"", ""}));
}

TEST(FileNames, AnEntryNameThatWindowsCantHoldIsAskedForAgain) {
    // Each row is one dialogue with "old.txt" as the default. "a/b" then "ab" counts 3: the
    // question, the note with the reason, and the second question.
    const struct {
        const char* why;
        std::vector<std::string> typed;
        std::string answer;
        int asked;  // questions and notes
    } cases[] = {
        {"a good name is taken", {"new.txt"}, "new.txt", 1},
        {"cancelled: the default", {"old.txt"}, "old.txt", 1},
        {"cleared: no name", {""}, "", 1},
        {"a refused name is mended", {"a/b", "ab"}, "ab", 3},
        {"a refused name insisted on", {"..", ".."}, "", 3},
        {"refused, then cancelled", {"x ", "old.txt"}, "old.txt", 3},
    };
    // The answers must be used up exactly: Unexpected counts questions beyond the script, Left the
    // answers never asked for.
    for (const auto& c : cases) {
        std::vector<ScriptedAsker::Answer> answers(c.typed.begin(), c.typed.end());
        auto asker = std::make_shared<ScriptedAsker>(std::move(answers));
        ScopedAsker scoped(asker);
        EXPECT_EQ(AskEntryName(*asker, "Rename to", "old.txt"), c.answer) << c.why;
        EXPECT_EQ(static_cast<int>(asker->Asked().size()), c.asked) << c.why;
        EXPECT_EQ(asker->Unexpected(), 0) << c.why;
        EXPECT_EQ(asker->Left(), 0u) << c.why;
    }
}

}  // namespace
}  // namespace kestrel
