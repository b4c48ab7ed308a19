#pragma once
// Whether two paths reach one file, whatever the names on the way: by volume serial number and file
// index on Windows (so that a second drive letter, a junction or a link is seen through), by device
// and inode elsewhere.

#include <string_view>

namespace kestrel {

// False when either path can't be opened.
bool IsOneFile(std::string_view a, std::string_view b);

}  // namespace kestrel
