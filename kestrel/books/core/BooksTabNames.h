#pragma once
// The names of the books' main tabs that the books' tables ask the window to show
// (Navigation::ShowTab): their rows' titles.

#include <string_view>

namespace kestrel {

inline constexpr std::string_view kBalanceTabName = "Balance";
inline constexpr std::string_view kPeriodsTabName = "Periods";

}  // namespace kestrel
