#pragma once
// Comparison of version texts ("1.2.10", "20240301120000"): -1 when the first is older, 0 when
// equal, 1 when newer. An empty version is the newest (a file name without a version stamp is
// newer than its stamped copies).

#include <string>
#include <string_view>
#include <vector>

namespace data {

int CompareVersion(std::string_view first, std::string_view second);
// The steps: word lists pairwise, then one pair of words that are not equal.
int CompareVersionWords(const std::vector<std::string>& first,
                        const std::vector<std::string>& second);
int CompareVersionWord(std::string_view first, std::string_view second);

}  // namespace data
