#pragma once
// Values as text by a pattern: points in time by a date layout, any value by a print pattern, as
// list items and table cells show them.

#include <string>
#include <string_view>

#include "data/Time.h"
#include "data/Value.h"

namespace data {

// `time` by a layout of reference-time tokens: 2006 year, 01 month, 02 day, 15 hour, 04 minute,
// 05 second, 06 two-digit year; everything else is copied.
std::string TimeLayoutText(const Time& time, std::string_view layout);
// `format` with its first verb replaced by the value's text ("%%" a percent sign); the value's
// text alone for an empty pattern.
std::string PatternText(std::string_view format, const Value& value);

}  // namespace data
