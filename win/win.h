#pragma once
// The Win32 binding layer: errors of failed Win32 and COM calls, and text at the UTF-16 boundary.
// The system libraries are linked normally; procedures that older Windows versions lack are bound
// at run time in user32.h and uxtheme.h, each with its fallback.

#include <windows.h>

#include <string>
#include <string_view>

#include "data/Error.h"

namespace win {

// The error of a failed Win32 call, read from GetLastError right after the call:
// "SetParent: Error 5", or the bare function name when the system set no error code. Like every
// system error (data/SystemError.h) it carries the code's kind and, in System(), the system's
// own text ("Access is denied").
data::Error LastError(std::string_view function);
data::Error ErrorWithCode(std::string_view function, DWORD code);

// The error of a failed COM call: "CoGetClassObject: Error -2147467259" (the HRESULT signed).
data::Error ErrorFromHRESULT(std::string_view function, HRESULT hr);

// True when a COM result is a failure (negative).
constexpr bool Failed(HRESULT hr) {
    return hr < 0;
}

// A COM call's result as a Status, for an early return:
//     if (auto s = win::CheckHRESULT("IWebBrowser2.Refresh", browser.Refresh()); !s) return s;
[[nodiscard]] data::Status CheckHRESULT(std::string_view function, HRESULT hr);

// The NUL-terminated UTF-16 text at p; the empty text for a null p.
std::string Utf16PtrToString(const wchar_t* p);

// UTF-8 text as NUL-terminated UTF-16 for a Win32 call.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace win
