#pragma once
// Assertions of debug mode. The application shell switches UseAssert on in debug mode; with it
// off, Assert never fails.

#include <atomic>
#include <string_view>

namespace data {

inline std::atomic<bool> UseAssert{false};

// With UseAssert on and `condition` false: logs "assert failed: " and `test`, then stops the
// calling task with a fault carrying the same text.
void Assert(std::string_view test, bool condition);

}  // namespace data
