#include <windows.h>

#include "data/Dir.h"
#include "data/Utf.h"

namespace data {

std::vector<std::string> DriveNames() {
    std::vector<std::string> names;
    const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
    if (needed == 0) return names;
    std::wstring buffer(needed, L'\0');
    const DWORD written = GetLogicalDriveStringsW(needed, buffer.data());
    if (written == 0 || written >= needed) return names;
    std::size_t start = 0;
    while (start < written) {
        const std::size_t end = buffer.find(L'\0', start);
        if (end == std::wstring::npos || end == start) break;
        names.push_back(Utf8(std::wstring_view(buffer).substr(start, end - start)));
        start = end + 1;
    }
    return names;
}

}  // namespace data
