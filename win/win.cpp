/*
 * Turns Win32 codes and HRESULTs into data::Error values and converts text between UTF-8 and
 * UTF-16. Both error builders put the function name and number in the message and the system's own
 * wording in the attached SystemFailure, so the message does not vary with the system's language.
 */
#include "win/win.h"

#include <cwchar>

#include "data/SystemError.h"
#include "data/Utf.h"

namespace win {

data::Error ErrorWithCode(std::string_view function, DWORD code) {
    std::string message(function);
    if (code != 0) message += ": Error " + std::to_string(code);
    // A long has 32 bits on Windows: 0x80004005 prints as 2147500037 in the message but is stored
    // as -2147467259.
    const long systemCode = static_cast<long>(code);
    return data::Error(std::move(message), data::SystemErrorKind(systemCode),
                       data::SystemFailure{std::string(function), "", systemCode,
                                           code != 0 ? data::SystemErrorText(systemCode) : ""});
}

data::Error LastError(std::string_view function) {
    // The code is read before any string is built, since an allocation could overwrite it.
    return ErrorWithCode(function, GetLastError());
}

data::Error ErrorFromHRESULT(std::string_view function, HRESULT hr) {
    const long systemCode = static_cast<long>(hr);
    return data::Error(std::string(function) + ": Error " + std::to_string(systemCode),
                       data::SystemErrorKind(systemCode),
                       data::SystemFailure{std::string(function), "", systemCode,
                                           data::SystemErrorText(systemCode)});
}

data::Status CheckHRESULT(std::string_view function, HRESULT hr) {
    if (Failed(hr)) return data::Fail(ErrorFromHRESULT(function, hr));
    return {};
}

std::string Utf16PtrToString(const wchar_t* p) {
    if (!p) return {};
    return data::Utf8(std::wstring_view(p, std::wcslen(p)));
}

std::wstring Wide(std::string_view text) {
    return data::Wide(text);
}
std::string Narrow(std::wstring_view text) {
    return data::Utf8(text);
}

}  // namespace win
