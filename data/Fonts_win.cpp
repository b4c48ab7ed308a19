/*
 * Builds the fonts folder's path from the windir environment variable; an unset, empty or overlong
 * value gives an empty path instead.
 */
#include <windows.h>

#include "data/Fonts.h"
#include "data/Utf.h"

namespace data {

std::string FontsFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariableW(L"windir", buffer, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return {};
    std::string folder = Utf8(std::wstring_view(buffer, n));
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder + "Fonts";
}

}  // namespace data
