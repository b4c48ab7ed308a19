/*
 * Sets or clears the hidden attribute of a path and keeps its other attributes; a path whose
 * attributes cannot be read is silently left as it is.
 */
#include <windows.h>

#include "data/FileOps.h"
#include "data/Utf.h"

namespace data {

void SetFileHidden(std::string_view path, bool hidden) {
    const std::wstring name = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    const DWORD wanted = hidden ? (attributes | FILE_ATTRIBUTE_HIDDEN)
                                : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    if (wanted != attributes) ::SetFileAttributesW(name.c_str(), wanted);
}

}  // namespace data
