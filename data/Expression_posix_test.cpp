/*
 * Runs very deep expression texts on a thread with a 256 KiB stack, so that recursion per level
 * would crash the test. The text and its result travel through a struct on the caller's stack,
 * which stays alive because the caller joins the thread before reading the result.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "data/Expression.h"

namespace data {
namespace {

struct DeepRun {
    std::string text;
    Result<Value> result = Fail("not run");
};

void* RunDeep(void* argument) {
    auto* run = static_cast<DeepRun*>(argument);
    auto parsed = ParseExpression(run->text);
    // A null lookup is enough here, as these texts name no variables.
    run->result = parsed ? parsed->Evaluate(nullptr) : Result<Value>(Fail(parsed.error()));
    return nullptr;
}

// Parses and evaluates on a thread with a small stack, where recursion per nesting level would
// overflow long before the end of these texts.
Result<Value> OnSmallStack(std::string text) {
    DeepRun run{std::move(text)};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, RunDeep, &run) != 0) return Fail("no thread");
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return run.result;
}

TEST(Expression, DeepTextsNeedNoStack) {
    const std::size_t depth = 100'000;
    EXPECT_EQ(*OnSmallStack(std::string(depth, '(') + "1" + std::string(depth, ')')),
              Value(std::int64_t{1}));
    std::string rightNested;
    for (std::size_t i = 0; i < depth; ++i)
        rightNested += "1 + (";
    // Each of the 100,000 levels adds 1 to the innermost 0, and no addition can finish before that
    // 0 is reached.
    EXPECT_EQ(*OnSmallStack(rightNested + "0" + std::string(depth, ')')),
              Value(std::int64_t{depth}));
    std::string chain = "0";
    for (std::size_t i = 0; i < 1'000'000; ++i)
        chain += "+1";
    EXPECT_EQ(*OnSmallStack(chain), Value(std::int64_t{1'000'000}));
    // An even number of negations leaves true unchanged.
    EXPECT_EQ(*OnSmallStack(std::string(1'000'000, '!') + "true"), Value(true));
    auto open = OnSmallStack(std::string(depth, '(') + "1");
    ASSERT_FALSE(open);
}

}  // namespace
}  // namespace data
