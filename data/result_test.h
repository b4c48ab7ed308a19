#pragma once
// Checks of error values for tests. ASSERT_OK / EXPECT_OK pass on a good Status or Result and
// print the error text of a bad one; Must takes the value out of a Result that has to hold one,
// and ends the test with the error text instead of crashing on an empty result.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "data/Error.h"

namespace data::testing {

template <class T>
::testing::AssertionResult IsOk(const Result<T>& result) {
    if (result) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error: " << result.error().Text();
}

// Thrown out of the test body: the test framework reports it as the test's failure.
template <class T>
T Must(Result<T> result) {
    if (!result) throw std::runtime_error("unexpected error: " + result.error().Text());
    return std::move(*result);
}

}  // namespace data::testing

#define ASSERT_OK(expr) ASSERT_TRUE(::data::testing::IsOk(expr))
#define EXPECT_OK(expr) EXPECT_TRUE(::data::testing::IsOk(expr))
