/*
 * Answers the system-code questions of data/SystemError.h on Windows, for Win32 codes and HRESULTs
 * alike. FormatMessageW supplies the text, which is turned into UTF-8 and trimmed.
 */
#include <windows.h>

#include <winhttp.h>

#include "data/SystemError.h"
#include "data/Utf.h"

namespace data {

std::string SystemErrorText(long code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to its own buffer in text, hence the cast
    // of its address and the LocalFree below. IGNORE_INSERTS leaves placeholders alone, as no
    // arguments are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string described;
    if (length > 0 && text) described = Utf8(std::wstring_view(text, length));
    if (text) ::LocalFree(text);
    // System messages usually end in a full stop and CR LF, so "denied.\r\n" shrinks to "denied".
    while (!described.empty() && (described.back() == '\n' || described.back() == '\r' ||
                                  described.back() == ' ' || described.back() == '.')) {
        described.pop_back();
    }
    if (described.empty()) return "system error " + std::to_string(code);
    return described;
}

ErrorKind SystemErrorKind(long code) {
    DWORD win32 = static_cast<DWORD>(code);
    // Unwraps a failed HRESULT of the Win32 facility: 0x80070005 becomes 5, ERROR_ACCESS_DENIED.
    if (HRESULT_FACILITY(win32) == FACILITY_WIN32 && (win32 & 0x80000000u)) win32 &= 0xFFFF;
    switch (win32) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ErrorKind::NotFound;
        case ERROR_ACCESS_DENIED:
            return ErrorKind::AccessDenied;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return ErrorKind::Exists;
        case WAIT_TIMEOUT:
        case ERROR_TIMEOUT:
        case ERROR_SEM_TIMEOUT:
        case WSAETIMEDOUT:
        case ERROR_WINHTTP_TIMEOUT:
            return ErrorKind::Timeout;
        case ERROR_CANCELLED:
        case ERROR_OPERATION_ABORTED:
            return ErrorKind::Cancelled;
        default:
            return ErrorKind::Failure;
    }
}

long LastSystemCode() {
    return static_cast<long>(::GetLastError());
}

}  // namespace data
