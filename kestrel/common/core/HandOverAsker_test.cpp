#include "kestrel/common/core/HandOverAsker.h"

#include <gtest/gtest.h>

#include <deque>

#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// Seven answers serve the eight calls of AskEverything, because Note takes none.
std::vector<ScriptedAsker::Answer> Script() {
    return {true,
            std::string("1234"),
            Selection{"Banana", 2},
            std::string("a.kst"),
            std::vector<std::string>{"a.kst", "b.kst"},
            std::string("out.kst"),
            std::string("C:\\Books")};
}

struct Answers {
    bool confirmed;
    std::string question;
    Selection selection;
    std::string file;
    std::vector<std::string> files;
    std::string output, dir;
};

Answers AskEverything(HandOverAsker& asker) {
    Answers answers;
    answers.confirmed = asker.Confirm("Delete?");
    asker.Note("Done");
    answers.question = asker.Question("*PIN", "0000");
    answers.selection = asker.Select("Fruit", {"Apple", "Apricot", "Banana"}, "", false);
    answers.file = asker.InputFile("Open", "");
    answers.files = asker.InputFiles("Open", "");
    answers.output = asker.OutputFile("Save", "");
    answers.dir = asker.Dir("Folder", "");
    return answers;
}

TEST(HandOverAsker, AQuestionRunOnTheGuiThreadGivesItsAnswer) {
    auto script = std::make_shared<ScriptedAsker>(Script());
    int runs = 0;
    HandOverAsker asker(script, [&](std::function<void()> action) {
        ++runs;
        action();
        return true;
    });
    const Answers answers = AskEverything(asker);
    // One run for each call, the note included: a question is handed over whole and not in steps.
    EXPECT_EQ(runs, 8);
    EXPECT_TRUE(answers.confirmed);
    EXPECT_EQ(answers.question, "1234");
    EXPECT_EQ(answers.selection, (Selection{"Banana", 2}));
    EXPECT_EQ(answers.file, "a.kst");
    EXPECT_EQ(answers.files, (std::vector<std::string>{"a.kst", "b.kst"}));
    EXPECT_EQ(answers.output, "out.kst");
    EXPECT_EQ(answers.dir, "C:\\Books");
    EXPECT_EQ(script->Unexpected(), 0);
    EXPECT_EQ(script->Left(), 0u);
}

TEST(HandOverAsker, AQuestionRefusedOrOnlyQueuedGetsTheEmptyAnswerAtOnce) {
    // Refused: no window is open. Queued: the GUI thread runs an earlier hand-over, and the
    // question runs later, after the caller has gone on.
    std::deque<std::function<void()>> queued;
    // Both runners return false, so the asker treats them alike; the difference is that the second
    // keeps the action for later.
    const RunOnGuiThread runners[] = {
        [](std::function<void()>) { return false; },
        [&](std::function<void()> action) {
            queued.push_back(std::move(action));
            return false;
        },
    };
    for (const RunOnGuiThread& run : runners) {
        auto script = std::make_shared<ScriptedAsker>(Script());
        Answers answers;
        {
            // The inner scope destroys the asker before the queued actions run, so they must live
            // on their own share of the script and their own copies of the texts.
            HandOverAsker asker(script, run);
            answers = AskEverything(asker);
        }
        EXPECT_FALSE(answers.confirmed);
        EXPECT_EQ(answers.question, "");  // not the default answer
        EXPECT_EQ(answers.selection, Selection{});
        EXPECT_EQ(answers.file, "");
        EXPECT_TRUE(answers.files.empty());
        EXPECT_EQ(answers.output, "");
        EXPECT_EQ(answers.dir, "");
        // Late runs answer into their own state, after the caller and its asker are gone.
        for (auto& action : queued)
            action();
        // After the refusing runner the queue is empty and all seven answers are still there;
        // after the queuing one the late actions have used them up.
        EXPECT_EQ(script->Left(), queued.empty() ? Script().size() : 0u);
        // Drops the actions and with them their hold on this round's script.
        queued.clear();
    }
}

TEST(HandOverAsker, WithoutARunnerNothingIsAsked) {
    auto script = std::make_shared<ScriptedAsker>(Script());
    // The null pointer becomes an empty std::function, which HandOver tests for before any call.
    HandOverAsker asker(script, nullptr);
    EXPECT_FALSE(asker.Confirm("Delete?"));
    EXPECT_TRUE(script->Asked().empty());
}

}  // namespace
}  // namespace kestrel
