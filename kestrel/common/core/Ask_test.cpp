/*
 * Tests the question functions with no asker and with a scripted one that hands out prepared
 * answers. ScopedAsker installs the asker for the length of a test.
 */
#include "kestrel/common/core/Ask.h"

#include <gtest/gtest.h>

#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

TEST(Ask, WithoutAnAskerEveryQuestionGetsItsEmptyAnswer) {
    ScopedAsker none(nullptr);
    EXPECT_FALSE(AskConfirm("Delete?"));
    AskNote("!Disk full");
    // The default "Bob" is not used here, unlike a cancelled question to an installed asker.
    EXPECT_EQ(AskQuestion("Name", "Bob"), "");
    EXPECT_EQ(AskSelect("Fruit", {"Apple"}, "Apple", false), Selection{});
    EXPECT_EQ(AskInputFile("Open", ""), "");
    EXPECT_TRUE(AskInputFiles("Open", "").empty());
    EXPECT_EQ(AskOutputFile("Save", ""), "");
    EXPECT_EQ(AskDir("Folder", ""), "");
}

// Three answers serve four calls, because a note is written down but takes no answer from the
// script.
TEST(Ask, ScriptedAnswersComeInOrderAndQuestionsAreWrittenDown) {
    auto asker = std::make_shared<ScriptedAsker>(
        std::vector<ScriptedAsker::Answer>{true, std::string("1234"), Selection{"Banana", 2}});
    ScopedAsker installed(asker);
    EXPECT_TRUE(AskConfirm("Delete?"));
    AskNote("Done");
    EXPECT_EQ(AskQuestion("*PIN", ""), "1234");
    EXPECT_EQ(AskSelect("Fruit", {"Apple", "Apricot", "Banana"}, "", false),
              (Selection{"Banana", 2}));
    EXPECT_EQ(asker->Asked(), (std::vector<std::string>{"Confirm: Delete?", "Note: Done",
                                                        "Question: *PIN", "Select: Fruit"}));
    EXPECT_EQ(asker->Unexpected(), 0);
    EXPECT_EQ(asker->Left(), 0u);
}

// A question of the wrong kind leaves the answer in the script: the flag survives the first
// question and answers "Sure?". "Really?" then finds the script empty, which makes two unexpected
// questions.
TEST(Ask, AQuestionBeyondTheScriptOrOfTheWrongKindIsUnexpected) {
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true});
    ScopedAsker installed(asker);
    EXPECT_EQ(AskQuestion("Name", "Bob"), "Bob");  // the script holds a flag: cancelled
    EXPECT_TRUE(AskConfirm("Sure?"));
    EXPECT_FALSE(AskConfirm("Really?"));
    EXPECT_EQ(asker->Unexpected(), 2);
}

}  // namespace
}  // namespace kestrel
