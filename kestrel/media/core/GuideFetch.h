#pragma once
// Fetching a guide address into its cache file: the body goes to the file as it arrives, never
// held whole, within a time limit and a size cap of its own.

#include <chrono>
#include <cstddef>
#include <string_view>

#include "data/Error.h"

namespace kestrel::media {

inline constexpr std::size_t kGuideMaxBytes = std::size_t{2} << 30;
inline constexpr auto kGuideFetchTime = std::chrono::minutes(10);

// GET `address` into the file at `path` (made afresh). A body past `maxBytes` is cut there with a
// log line and fails, as does any failed exchange; the file then holds what arrived.
[[nodiscard]] data::Status FetchGuideInto(std::string_view address, std::string_view path,
                                          std::size_t maxBytes = kGuideMaxBytes);

}  // namespace kestrel::media
