/*
 * Counts the guard's runs in one variable across two scopes, so a final 2 means one run each, the
 * second during stack unwinding.
 */
#include "data/ScopeExit.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace data {
namespace {

TEST(ScopeExit, RunsOnceWhenTheScopeEndsNormallyOrByAnException) {
    int runs = 0;
    {
        const ScopeExit count([&] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
    try {
        const ScopeExit count([&] { ++runs; });
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace data
