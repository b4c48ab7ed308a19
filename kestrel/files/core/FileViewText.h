#pragma once
// Texts of the file views: names that begin with a time stamp, and the size column's short size.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// A name that begins with a stamp as file names hold it ("2024-01-31 12.30.00 Invoice") shows the
// stamp with colons ("2024-01-31 12:30:00 Invoice"); any other name comes back unchanged.
std::string PathWithTimeStamp(std::string_view name);

// The size column's text with `bytesPerKB` (1024 or 1000) bytes a kilo, divisions truncating: below
// ten kilo the byte count and three blanks ("10239   "), then whole "Kb", "Mb", "Gb", "Tb" and
// "Pb", each up to ten of the next unit.
std::string FileSizeText(std::int64_t size, std::int64_t bytesPerKB);

}  // namespace kestrel
