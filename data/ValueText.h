#pragma once
// Values as text by a print pattern, as list items and table cells show them (points in time by a
// date layout: FormatTimeLayout of data/TimeHelpers.h).

#include <string>
#include <string_view>

#include "data/Value.h"

namespace data {

// `format` with its first verb replaced by the value's text ("%%" a percent sign); the value's
// text alone for an empty pattern.
std::string PatternText(std::string_view format, const Value& value);

}  // namespace data
