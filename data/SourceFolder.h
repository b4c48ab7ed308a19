#pragma once
// The folder this build was made from: stack dumps are cleaned of it, and tests read their
// fixtures from it. Only SourceFolder.cpp is compiled with it, so that the same sources built
// from two checkouts compile alike everywhere else (a compiler cache shares them).

#include <string_view>

namespace data {

[[nodiscard]] std::string_view BuildSourceFolder();

}  // namespace data
