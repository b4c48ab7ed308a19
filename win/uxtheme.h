#pragma once
// uxtheme procedures that older Windows versions lack.

#include <windows.h>

#include <uxtheme.h>

namespace win {

// Draws themed text; without the system procedure it draws nothing and returns S_OK.
HRESULT DrawThemeTextEx(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text, int count,
                        DWORD flags, RECT* rect, const DTTOPTS* options);

}  // namespace win
