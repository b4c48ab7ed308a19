/*
 * Looks up DrawThemeTextEx at run time and forwards the arguments; a missing procedure leaves rect
 * untouched and still reports success, so callers cannot detect it from the result.
 */
#include "win/uxtheme.h"

#include "win/kernel32.h"

namespace win {
namespace {
OptionalProc drawThemeTextEx(L"uxtheme.dll", "DrawThemeTextEx");
}

HRESULT DrawThemeTextEx(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text, int count,
                        DWORD flags, RECT* rect, const DTTOPTS* options) {
    using F = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, RECT*, const DTTOPTS*);
    if (auto f = drawThemeTextEx.Get<F>())
        return f(theme, hdc, part, state, text, count, flags, rect, options);
    return S_OK;
}

}  // namespace win
