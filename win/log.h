#pragma once
// Where the toolkit writes its few log lines (failed assertions, errors nobody else reports). The
// program connects its logger at start-up; until then lines go to standard error.

#include <functional>
#include <string_view>

namespace win {

using LogHook = std::function<void(std::string_view line)>;

// Replaces the hook; an empty hook restores the default (standard error). Set it before other
// threads use the toolkit.
void SetLogHook(LogHook hook);
void Log(std::string_view line);

}  // namespace win
